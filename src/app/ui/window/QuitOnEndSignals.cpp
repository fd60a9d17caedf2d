/*
 * Turns the descriptor that EndSignals hands out into a single quit on the event loop; a negative
 * descriptor installs nothing, and the application owns the notifier as its child.
 */
#include "app/ui/window/QuitOnEndSignals.h"

#include "base/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace lumo {

void quitOnEndSignals(QCoreApplication& application) {
    const int readEnd = EndSignals::descriptor();
    if (readEnd < 0) return;
    auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [notifier] {
        // The pipe stays readable: one quit is enough.
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
}

} // namespace lumo
