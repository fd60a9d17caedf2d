// Writes pictures of the screens in their connected state to OUTDIR, in light and dark: the pricing
// step with its suggestions (pricing-connected, and pricing-whole-connected), the main language beside its
// live listing (english-connected, and english-draft: the whole step), the overview's visibility card
// (visibility-connected), the competitors' screenshots (screenshots-competitors-connected, and the
// whole card: screenshots-competitors-whole-connected), the languages step's reach of the live
// listing (languages-reach-connected), the ship step with the version's build (ship-connected) and
// Settings' account tab signed in (settings-account-connected); with NAME, only that picture. The
// real main window runs over the sample store with every remote service a loopback fake answering
// with the store's data, so nothing leaves this machine.
#include "SampleFakes.h"
#include "SampleSettle.h"
#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/mainlanguage/MainLanguageScreen.h"
#include "app/ui/pricing/PricingScreen.h"
#include "app/ui/screenshots/CompareShots.h"
#include "app/ui/settings/SettingsWindow.h"
#include "app/ui/window/MainWindow.h"
#include "app/updater/LumoUpdater.h"
#include "base/CurlHTTPClient.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int settleSeconds = 120;

bool settled(lumo::AppModel& model) {
    return lumo::sample::settled(model, settleSeconds);
}

// The scroll area `part` is in, if any.
QScrollArea* scrollAreaOf(QWidget& part) {
    for (QWidget* up = part.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) return area;
    return nullptr;
}

// Scrolls the part named `name` to the top of the scroll area it is in; false when there is none.
bool scrolledTo(QWidget& window, const char* name) {
    auto* part = window.findChild<QWidget*>(QString::fromLatin1(name));
    QScrollArea* area = part && part->isVisible() ? scrollAreaOf(*part) : nullptr;
    if (!area) return false;
    area->verticalScrollBar()->setValue(part->mapTo(area->widget(), QPoint(0, 0)).y() - 12);
    return true;
}

struct Pictures {
    lumo::AppModel& model;
    lumo::MainWindow& window;
    QString out;
    // The one picture asked for; none: all of them.
    std::optional<std::string> only;
    bool failed = false;
    int written = 0;

    bool wanted(const char* name) const { return !only || *only == name; }

    void fail(const std::string& problem) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        failed = true;
    }

    // The window on the step, scrolled to the part when one is named. `connected` says whether the
    // model holds what the step reads from the fakes; a picture of an error instead fails the run.
    void step(lumo::Step step, const char* name, const std::function<bool()>& connected,
              const char* part = nullptr) {
        if (!wanted(name)) return;
        model.setStep(step);
        if (!settled(model))
            return fail(std::string("The window didn't settle in ") + std::to_string(settleSeconds) +
                        " s for " + name + ".");
        if (!connected())
            fail(std::string("The window isn't connected for ") + name + ": " + problem() + ".");
        if (part && !scrolledTo(window, part))
            return fail(std::string("Nothing named \"") + part + "\" on screen for " + name + ".");
        write(window, name);
    }

    // The part of the step pictured whole, taller than the window. The window is scrolled
    // through it first, as images load only once they are in view.
    template <typename Part> void whole(lumo::Step step, const char* name) {
        if (!wanted(name)) return;
        model.setStep(step);
        if (!settled(model)) return fail(std::string("The window didn't settle for ") + name + ".");
        auto* part = window.findChild<Part*>();
        if (!part || !part->isVisible())
            return fail(std::string("Nothing on screen to picture whole for ") + name + ".");
        if (QScrollArea* area = scrollAreaOf(*part)) {
            QScrollBar& bar = *area->verticalScrollBar();
            const int bottom = part->mapTo(area->widget(), QPoint(0, part->height())).y();
            for (int top = part->mapTo(area->widget(), QPoint(0, 0)).y(); top < bottom;
                 top += area->viewport()->height()) {
                bar.setValue(top);
                if (!settled(model)) return fail(std::string("The window didn't settle for ") + name + ".");
            }
        }
        write(*part, name);
    }

    // What the window says went wrong, if anything.
    std::string problem() const {
        for (const auto* error : {&model.message(), &model.listingError(), &model.impact().visibilityError(),
                                  &model.keywords().rivalShotsError(), &model.connections().appleProblem()})
            if (*error) return **error;
        return "nothing read";
    }

    void write(QWidget& widget, const char* name) {
        if (!lumo::statepictures::writeLightAndDark(widget, model, out, QString::fromLatin1(name)))
            failed = true;
        ++written;
    }

    // The exit status.
    int status() {
        if (only && written == 0) fail("There's no picture named \"" + *only + "\".");
        return failed ? 1 : 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "Usage: lumo-connected-states OUTDIR [NAME]\n");
        return 2;
    }
    // A development key named in the environment would take App Store Connect away from the fakes.
    unsetenv("LUMO_ASC_CONFIG");
    // Offscreen, on a screen as large as the other pictures' (the offscreen screen is 800 × 800
    // unless configured).
    QTemporaryDir scratch;
    QFile screen(scratch.filePath("screen.json"));
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1600, "height": 1000,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        std::fprintf(stderr, "Couldn't write %s.\n", qPrintable(screen.fileName()));
        return 1;
    }
    screen.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.fileName()).toLocal8Bit());
    QApplication application(argc, argv);
    lumo::Appearance::shared().install();
    // Each picture shows where a step's animations end.
    lumo::Motion::setReduced(true);
    const std::string database = scratch.filePath("Lumo.sqlite").toStdString();
    lumo::sample::writeSampleStore(database, static_cast<double>(std::time(nullptr) / 3600 * 3600));
    const lumo::sample::SampleFakes fakes(database);
    fakes.routeImages();
    QSettings settings(scratch.filePath("settings.ini"), QSettings::IniFormat);
    lumo::AppModel model(fakes.services(settings, database));

    lumo::LumoUpdater::Services updates;
    updates.environment = [](const std::string&) { return std::optional<std::string>(); };
    updates.schedule = &lumo::QtSchedule::shared();
    updates.http = std::make_shared<lumo::CurlHTTPClient>();
    updates.settings = &settings;
    lumo::LumoUpdater updater(std::move(updates));
    lumo::MainWindow window(model, updater, settings);
    window.resize(1280, 820);
    window.show();
    model.start();
    model.setSelectedAppID(std::string(lumo::sample::busiestApp));
    if (!settled(model)) {
        std::fprintf(stderr, "The window didn't settle in %d s after it opened.\n", settleSeconds);
        return 1;
    }

    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "Couldn't make the folder %s.\n", qPrintable(out));
        return 1;
    }
    Pictures pictures{model, window, out, argc == 3 ? std::optional<std::string>(argv[2]) : std::nullopt};
    pictures.step(lumo::Step::pricing, "pricing-connected",
                  [&] { return model.pricing().priceSuggestions().contains(lumo::sample::lifetimePurchase.id); });
    // The whole step, taller than a window: the overview, the change bar and every country's row.
    pictures.whole<lumo::PricingScreen>(lumo::Step::pricing, "pricing-whole-connected");
    pictures.step(lumo::Step::english, "english-connected",
                  [&] { return model.listing() && !model.listingError(); });
    // The comparison, the reasons and the ranks of its words.
    pictures.whole<lumo::MainLanguageScreen>(lumo::Step::english, "english-draft");
    pictures.step(
        lumo::Step::overview, "visibility-connected",
        [&] { return model.impact().visibility() && !model.impact().visibilityError(); }, "visibilityCard");
    pictures.step(
        lumo::Step::screenshots, "screenshots-competitors-connected",
        [&] { return model.keywords().rivalShots().size() > 1 && !model.keywords().rivalShotsError(); }, "screenshotsCompetitors");
    // Every competitor the card shows, with their screenshots.
    pictures.whole<lumo::CompareShots>(lumo::Step::screenshots, "screenshots-competitors-whole-connected");
    pictures.step(
        lumo::Step::languages, "languages-reach-connected",
        [&] { return model.listing() && !model.listingError(); }, "reachCard");
    pictures.step(lumo::Step::ship, "ship-connected", [&] { return !model.ship().builds().empty(); });

    if (!pictures.wanted("settings-account-connected")) return pictures.status();
    lumo::SettingsWindow settingsWindow(model);
    settingsWindow.showTab(lumo::SettingsTab::account);
    settingsWindow.show();
    if (!settled(model)) pictures.fail("Settings didn't settle.");
    if (!model.vantor().session() || !model.connections().asc() || model.connections().appleProblem())
        pictures.fail("Settings' account tab isn't signed in and connected: " + pictures.problem() + ".");
    pictures.write(settingsWindow, "settings-account-connected");
    return pictures.status();
}
