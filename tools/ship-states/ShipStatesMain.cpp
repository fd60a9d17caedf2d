// Writes pictures of the ship step to OUTDIR, in light and dark: ship-nothing-approved (a listing
// with no approved draft), ship-reading (App Store Connect being read), ship-uploading (a run
// halfway through the plan) and ship-saved-prices (two saved price plans above the drafts, for
// purchases App Store Connect lists, so the plan sends their prices). They show
// the sample store's busiest app preparing the version after its live one, with the sample's texts.
// The model is filled in process from a scratch store: no account, no network; the run is the
// model's progress and uploading app set by hand.
#include "SampleListings.h"
#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/model/ModelStaging.h"
#include "app/model/ShipModel.h"
#include "app/ui/components/Theme.h"
#include "app/ui/ship/ShipScreen.h"
#include "base/Base64.h"
#include "pricing/SavedPricePlan.h"
#include "publish/UploadProgress.h"
#include "store/LumoStore.h"

#include <QApplication>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

namespace {

namespace sample = lumo::sample;

// A language's texts as App Store Connect holds them for the version in preparation.
lumo::ListingText shipStatesText(const std::string& locale) {
    lumo::ListingText text = locale == "en-US" ? sample::liveMainListing() : sample::sampleListing(locale)->listing();
    text.sourceASO.reset();
    text.appInfoLocalizationID = "ai-" + locale;
    text.versionLocalizationID = "vl-" + locale;
    return text;
}

// The busiest app's purchases as App Store Connect lists them: the lifetime purchase and the club
// subscription.
lumo::ASCContext shipStatesPurchases() {
    lumo::ASCPurchase lifetime;
    lifetime.id = sample::lifetimePurchase.id;
    lifetime.productID = sample::lifetimePurchase.productID;
    lifetime.referenceName = sample::lifetimePurchase.name;
    lifetime.kind = sample::lifetimePurchase.kind;
    lumo::ASCPurchase club;
    club.id = "6450000102";
    club.productID = "chesspro.club.yearly";
    club.referenceName = "Club Yearly";
    club.kind = "SUBSCRIPTION";
    club.group = "Club";
    lumo::ASCContext context;
    context.purchases = {lifetime, club};
    return context;
}

lumo::ASCListing shipStatesListing() {
    lumo::ASCListing listing;
    listing.app = {sample::busiestASCID, "Chess Clock Pro", "com.vantor.sample.chess", "en-US", std::nullopt};
    listing.version = lumo::ASCVersion{"v1", "IOS", sample::preparedVersion, "PREPARE_FOR_SUBMISSION", std::nullopt,
                                       std::nullopt};
    listing.appInfoID = "info1";
    for (const char* locale : {"en-US", "de-DE", "fr-FR", "ja"})
        listing.languages.push_back(shipStatesText(locale));
    return listing;
}

// Approved drafts of four languages, each changing the subtitle.
std::vector<lumo::Proposal> shipStatesDrafts() {
    std::vector<lumo::Proposal> proposals;
    int64_t id = 0;
    for (const auto& [locale, subtitle] : std::initializer_list<std::pair<const char*, const char*>>{
             {"en-US", "Blitz and bullet chess timer"},
             {"de-DE", "Schachuhr für Blitzschach"},
             {"fr-FR", "Pendule pour parties rapides"},
             {"es-ES", "Partidas rápidas y torneos"}}) {
        lumo::Proposal proposal;
        proposal.id = ++id;
        proposal.appID = sample::busiestApp;
        proposal.locale = locale;
        proposal.status = "approved";
        proposal.listing.locale = locale;
        proposal.listing.subtitle = subtitle;
        if (std::string(locale) == "es-ES") proposal.listing.name = sample::sampleListing(locale)->name;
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
    app.id = sample::busiestApp;
    app.name = "Chess Clock Pro";
    app.ascID = sample::busiestASCID;
    app.primaryLocale = "en-US";
    model.store().saveApp(app);
    model.reloadApps();
    model.setSelectedAppID(app.id);
    lumo::statepictures::settle(model);
    lumo::ModelStaging(model).setListing(shipStatesListing());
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
    lumo::ModelStaging(model).setProposals(shipStatesDrafts());
    lumo::ModelStaging(model).setListingLoading(true);
    picture("ship-reading");
    lumo::ModelStaging(model).setListingLoading(false);
    lumo::statepictures::settle(model);
    const auto& plans = model.ship().uploadPlans();
    const size_t steps = plans && plans->text ? plans->text->steps.size() : 0;
    lumo::ModelStaging(model).setBusy("Uploading to App Store Connect…");
    lumo::ModelStaging(model).setUploadingAppID(app.id);
    lumo::ModelStaging(model).setUploadProgress(lumo::UploadProgress{steps / 2, steps, {}});
    picture("ship-uploading");
    lumo::ModelStaging(model).setUploadProgress(std::nullopt);
    lumo::ModelStaging(model).setUploadingAppID(std::nullopt);
    lumo::ModelStaging(model).setBusy(std::nullopt);
    // Each plan read with the prices in force and chosen among its own points, so the plan holds its
    // price steps.
    const auto point = [](const std::string& product, const std::string& territory, const std::string& tier) {
        return lumo::base64URLEncode(R"({"p":")" + tier + R"(","s":")" + product + R"(","t":")" + territory +
                                     R"("})");
    };
    const std::string lifetimeID = sample::lifetimePurchase.id;
    const lumo::SavedPricePlan lifetime = lumo::SavedPricePlan::make(
        sample::lifetimePurchase.productID,
        {{"DEU", point(lifetimeID, "DEU", "10004")},
         {"IND", point(lifetimeID, "IND", "10003")},
         {"TUR", point(lifetimeID, "TUR", "10003")}},
        sample::lifetimePrices(), 0, false,
        std::map<std::string, double>{{"DEU", 3.99}, {"IND", 249}, {"TUR", 89.99}});
    const std::string clubPoint = point("6450000102", "BRA", "10002");
    const lumo::SavedPricePlan club = lumo::SavedPricePlan::make(
        "chesspro.club.yearly", {{"BRA", clubPoint}},
        {{"BRA", "BRL", {point("6450000102", "BRA", "10001"), "BRA", 44.9, 31.4}, true}}, 0, true,
        std::map<std::string, double>{{"BRA", 49.9}});
    lumo::ModelStaging(model).setContext(shipStatesPurchases());
    lumo::ModelStaging(model).setSavedPrices({{sample::lifetimePurchase.id, lifetime}, {"6450000102", club}});
    lumo::statepictures::settle(model);
    picture("ship-saved-prices");
    return steps > 0 ? 0 : 1;
}
