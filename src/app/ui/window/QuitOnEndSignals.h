#pragma once

class QCoreApplication;

namespace lumo {

// Quits the application as its Quit command does (the close path that ends running agents' groups)
// on SIGTERM, SIGINT or SIGHUP, read from EndSignals' pipe by the event loop.
void quitOnEndSignals(QCoreApplication& application);

} // namespace lumo
