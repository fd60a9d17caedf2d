// Writes pictures of the ship step to OUTDIR, in light and dark: ship-nothing-approved (a listing
// with no approved draft), ship-reading (App Store Connect being read) and ship-uploading (a run
// halfway through the plan). The model is filled in process from a scratch store: no account, no
// network; the run is the model's progress set by hand.
#include "app/model/AppModel.h"
#include "app/model/WorkerPool.h"
#include "app/ui/components/Theme.h"
#include "app/ui/ship/ShipScreen.h"
#include "platform/InMemorySecretStore.h"
#include "publish/UploadProgress.h"
#include "store/LumoStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

void settleShipModel(lumo::AppModel& model) {
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (model.workers().inFlight() > 0);
    // A few more turns: refreshes run once per turn, and widgets they add show on the next.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

lumo::ListingText shipStatesText(const std::string& locale, const std::string& subtitle) {
    lumo::ListingText text;
    text.locale = locale;
    text.name = "Trail Journal";
    text.subtitle = subtitle;
    text.keywords = "hiking,trail,map,journal";
    text.appInfoLocalizationID = "ai-" + locale;
    text.versionLocalizationID = "vl-" + locale;
    return text;
}

lumo::ASCListing shipStatesListing() {
    lumo::ASCListing listing;
    listing.app = {"9001", "Trail Journal", "com.example.trail", "en-US", std::nullopt};
    listing.version =
        lumo::ASCVersion{"v1", "IOS", "2.4", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
    listing.appInfoID = "info1";
    for (const char* locale : {"en-US", "de-DE", "fr-FR", "ja"})
        listing.languages.push_back(shipStatesText(locale, "Hikes you remember"));
    return listing;
}

std::vector<lumo::Proposal> shipStatesDrafts() {
    std::vector<lumo::Proposal> proposals;
    int64_t id = 0;
    for (const auto& [locale, subtitle] :
         std::initializer_list<std::pair<const char*, const char*>>{{"en-US", "Every hike, mapped and kept"},
                                                                    {"de-DE", "Jede Wanderung festgehalten"},
                                                                    {"fr-FR", "Chaque randonnée, gardée"},
                                                                    {"es-ES", "Cada ruta, guardada"}}) {
        lumo::Proposal proposal;
        proposal.id = ++id;
        proposal.appID = "trail";
        proposal.locale = locale;
        proposal.status = "approved";
        proposal.listing.locale = locale;
        proposal.listing.subtitle = subtitle;
        if (std::string(locale) == "es-ES") proposal.listing.name = "Trail Journal";
        proposals.push_back(std::move(proposal));
    }
    return proposals;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: lumo-ship-states OUTDIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    lumo::Appearance::shared().install();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
    services.databasePath = scratch.filePath("Lumo.sqlite").toStdString();
    services.secrets = std::make_shared<lumo::InMemorySecretStore>();
    services.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "LUMO_VANTOR_URL") return "http://127.0.0.1:9";
        if (name == "LUMO_VANTOR_TOKEN") return "sample-member";
        return std::nullopt;
    };
    lumo::AppModel model(std::move(services));
    lumo::TrackedApp app;
    app.id = "trail";
    app.name = "Trail Journal";
    app.ascID = "9001";
    app.primaryLocale = "en-US";
    model.store().saveApp(app);
    model.reloadApps();
    model.setSelectedAppID(app.id);
    settleShipModel(model);
    model.setListing(shipStatesListing());
    settleShipModel(model);

    QScrollArea window;
    window.setWidgetResizable(true);
    window.setFrameShape(QFrame::NoFrame);
    window.setWidget(new lumo::ShipScreen(model, app));
    window.resize(1020, 900);
    window.show();

    const auto picture = [&](const char* name) {
        for (const bool dark : {false, true}) {
            lumo::Appearance::shared().setOverride(dark);
            settleShipModel(model);
            // No ring on whichever button the window's focus fell to.
            if (auto* focused = QApplication::focusWidget()) focused->clearFocus();
            const QString path = out + "/" + name + (dark ? "-dark.png" : "-light.png");
            if (!window.grab().save(path, "PNG")) {
                std::fprintf(stderr, "Couldn't write %s.\n", qPrintable(path));
                std::exit(1);
            }
            std::printf("%s\n", qPrintable(path));
        }
    };
    picture("ship-nothing-approved");
    model.setProposals(shipStatesDrafts());
    model.setListingLoading(true);
    picture("ship-reading");
    model.setListingLoading(false);
    settleShipModel(model);
    const auto& plans = model.uploadPlans();
    const size_t steps = plans && plans->text ? plans->text->steps.size() : 0;
    model.setBusy("Uploading to App Store Connect…");
    model.setUploadProgress(lumo::UploadProgress{steps / 2, steps, {}});
    picture("ship-uploading");
    return steps > 0 ? 0 : 1;
}
