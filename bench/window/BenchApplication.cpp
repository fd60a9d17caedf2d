/*
 * Creates the QApplication after choosing Qt's platform, which Qt reads during construction.
 */
#include "BenchApplication.h"

#include <QApplication>
#include <cstdlib>

namespace lumo::bench {

void ensureApplication() {
    // QApplication keeps referring to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "lumo_window_bench";
    static char* argv[] = {name, nullptr};
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    [[maybe_unused]] static QApplication* application = new QApplication(argc, argv);
}

} // namespace lumo::bench
