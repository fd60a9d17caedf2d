// Writes pictures of the ship step to OUTDIR, in light and dark: ship-nothing-approved (a listing
// with no approved draft), ship-reading (App Store Connect being read), ship-uploading (a run
// halfway through the plan) and ship-saved-prices (two saved price plans above the drafts). The model is
// filled in process from a scratch store: no account, no network; the run is the model's progress and
// uploading app set by hand.
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/ui/components/Theme.h"
#include "app/ui/ship/ShipScreen.h"
#include "pricing/SavedPricePlan.h"
#include "publish/UploadProgress.h"
#include "store/LumoStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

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
    lumo::AppModel model(
        lumo::statepictures::offlineServices(settings, scratch.filePath("Lumo.sqlite").toStdString()));
    lumo::TrackedApp app;
    app.id = "trail";
    app.name = "Trail Journal";
    app.ascID = "9001";
    app.primaryLocale = "en-US";
    model.store().saveApp(app);
    model.reloadApps();
    model.setSelectedAppID(app.id);
    lumo::statepictures::settle(model);
    model.setListing(shipStatesListing());
    lumo::statepictures::settle(model);

    QScrollArea window;
    window.setWidgetResizable(true);
    window.setFrameShape(QFrame::NoFrame);
    window.setWidget(new lumo::ShipScreen(model, app));
    window.resize(1020, 900);
    window.show();

    const auto picture = [&](const char* name) {
        if (!lumo::statepictures::writeLightAndDark(window, model, out, name)) std::exit(1);
    };
    picture("ship-nothing-approved");
    model.setProposals(shipStatesDrafts());
    model.setListingLoading(true);
    picture("ship-reading");
    model.setListingLoading(false);
    lumo::statepictures::settle(model);
    const auto& plans = model.uploadPlans();
    const size_t steps = plans && plans->text ? plans->text->steps.size() : 0;
    model.setBusy("Uploading to App Store Connect…");
    model.setUploadingAppID(app.id);
    model.setUploadProgress(lumo::UploadProgress{steps / 2, steps, {}});
    picture("ship-uploading");
    model.setUploadProgress(std::nullopt);
    model.setUploadingAppID(std::nullopt);
    model.setBusy(std::nullopt);
    lumo::SavedPricePlan coins;
    coins.productID = "trail.pro";
    coins.chosen = {{"DEU", "p-de"}, {"IND", "p-in"}, {"TUR", "p-tr"}};
    lumo::SavedPricePlan yearly;
    yearly.productID = "trail.yearly";
    yearly.chosen = {{"BRA", "p-br"}};
    yearly.subscription = true;
    model.setSavedPrices({{"p1", coins}, {"p2", yearly}});
    lumo::statepictures::settle(model);
    picture("ship-saved-prices");
    return steps > 0 ? 0 : 1;
}
