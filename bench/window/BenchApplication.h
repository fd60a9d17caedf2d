#pragma once

namespace lumo::bench {

// The window benches' one QApplication, made on first use (offscreen without a display). It lives
// until the process ends: a static one would be destroyed after Qt's own globals and crash at exit.
void ensureApplication();

} // namespace lumo::bench
