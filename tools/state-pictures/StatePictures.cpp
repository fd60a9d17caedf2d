/*
 * Swaps the store path, secrets and environment of the production services, drains the event loop
 * until the model's workers are idle, and grabs a widget once per appearance, settling before each
 * grab so that finished work shows.
 */
#include "StatePictures.h"

#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/Theme.h"
#include "platform/InMemorySecretStore.h"

#include <QApplication>
#include <QSettings>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace lumo::statepictures {

AppModel::Services offlineServices(QSettings& settings, const std::string& databasePath) {
    AppModel::Services services = AppModel::Services::production(settings);
    services.databasePath = databasePath;
    services.secrets = std::make_shared<InMemorySecretStore>();
    // Other names give nullopt, so variables set in the real environment don't come through this
    // lookup.
    services.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "LUMO_VANTOR_URL") return "http://127.0.0.1:9";
        if (name == "LUMO_VANTOR_TOKEN") return "sample-member";
        return std::nullopt;
    };
    return services;
}

void settle(AppModel& model) {
    // Events run before the first count, since a queued event may itself start a worker.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (model.workers().inFlight() > 0);
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

bool writeLightAndDark(QWidget& widget, AppModel& model, const QString& outDir, const QString& name) {
    for (const bool dark : {false, true}) {
        // The dark override stays set on return; the next call's first pass turns it light again.
        Appearance::shared().setOverride(dark);
        settle(model);
        // No ring on whichever button the window's focus fell to.
        if (auto* focused = QApplication::focusWidget()) focused->clearFocus();
        const QString path = outDir + "/" + name + (dark ? "-dark.png" : "-light.png");
        // Saving doesn't create outDir, and a failed light picture ends the call before the dark
        // one.
        if (!widget.grab().save(path, "PNG")) {
            std::fprintf(stderr, "Couldn't write %s.\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return true;
}

} // namespace lumo::statepictures
