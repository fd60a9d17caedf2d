#pragma once

namespace lumo {

// The filter of the all-apps table.
enum class AppsFilter { workedOn, notYet, all };

} // namespace lumo
