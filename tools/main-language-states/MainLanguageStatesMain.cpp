// Writes english-draft-<light|dark>.png to OUTDIR: the sample store's main-language draft beside
// the live listing, its words marked, with its reasons and the ranks of its words. The live listing
// comes from App Store Connect, so it is filled in process: no account, no network.
#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/ui/components/Theme.h"
#include "app/ui/mainlanguage/MainLanguageScreen.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

lumo::ASCListing mainLanguageStatesListing(const lumo::TrackedApp& app) {
    lumo::ASCListing listing;
    listing.app.id = *app.ascID;
    listing.app.name = app.name;
    listing.app.bundleID = app.bundleID.value_or("");
    listing.app.primaryLocale = app.primaryLocale;
    listing.version =
        lumo::ASCVersion{"v1", "IOS", "2.6", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
    listing.appInfoID = "info1";
    listing.languages.push_back(lumo::sample::liveMainListing());
    return listing;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: lumo-main-language-states OUTDIR\n");
        return 2;
    }
    QApplication application(argc, argv);
    lumo::Appearance::shared().install();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    const std::string database = scratch.filePath("Lumo.sqlite").toStdString();
    lumo::sample::writeSampleStore(database, static_cast<double>(std::time(nullptr) / 3600 * 3600));
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    lumo::AppModel model(lumo::statepictures::offlineServices(settings, database));
    model.reloadApps();
    model.setSelectedAppID(lumo::sample::busiestApp);
    lumo::statepictures::settle(model);
    const auto& apps = model.apps();
    const auto selected = std::find_if(apps.begin(), apps.end(), [](const lumo::TrackedApp& app) {
        return app.id == lumo::sample::busiestApp;
    });
    if (selected == apps.end() || !selected->ascID) {
        std::fprintf(stderr, "The sample store has no app \"%s\" with an App Store Connect id.\n",
                     lumo::sample::busiestApp);
        return 1;
    }
    const lumo::TrackedApp app = *selected;
    // What App Store Connect would have answered, in place of the failed read.
    model.setListing(mainLanguageStatesListing(app));
    model.setListingError(std::nullopt);
    lumo::statepictures::settle(model);

    lumo::MainLanguageScreen screen(model, app);
    screen.resize(1020, 900);
    screen.show();
    lumo::statepictures::settle(model);
    // Pictured whole, taller than a window: the comparison, the reasons and the word ranks.
    const int height = screen.hasHeightForWidth() ? screen.heightForWidth(1020) : screen.sizeHint().height();
    screen.resize(1020, std::max(height, screen.minimumSizeHint().height()));
    lumo::statepictures::settle(model);
    return lumo::statepictures::writeLightAndDark(screen, model, out, "english-draft") ? 0 : 1;
}
