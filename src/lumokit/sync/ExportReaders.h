#pragma once

namespace lumo {

// How many connections an export reads large tables with. A job in the background takes `few`, without
// read-ahead: every reader brings its own cache, buffers and malloc arena, and those grow the process's
// memory while the window runs beside it.
enum class ExportReaders { every, few };

} // namespace lumo
