/*
 * Maps a step to a newly made screen through a table of small factories indexed by the step's
 * number. The table's order alone ties a step to its screen, so reordering the steps means
 * reordering the table.
 */
#include "app/ui/window/StepScreens.h"

#include "app/ui/apptext/AppTextScreen.h"
#include "app/ui/languages/LanguagesScreen.h"
#include "app/ui/mainlanguage/MainLanguageScreen.h"
#include "app/ui/overview/OverviewScreen.h"
#include "app/ui/pricing/PricingScreen.h"
#include "app/ui/review/ReviewScreen.h"
#include "app/ui/screenshots/ScreenshotsScreen.h"
#include "app/ui/ship/ShipScreen.h"

#include <array>

namespace lumo {

namespace {

using Factory = QWidget* (*)(Step, AppModel&, const TrackedApp&);

// The factories share one signature to fit the table and ignore the step. No parent is passed, so
// the caller has to give the widget one or delete it.
QWidget* overview(Step, AppModel& model, const TrackedApp& app) {
    return new OverviewScreen(model, app);
}

QWidget* mainLanguage(Step, AppModel& model, const TrackedApp& app) {
    return new MainLanguageScreen(model, app);
}

QWidget* languages(Step, AppModel& model, const TrackedApp& app) {
    return new LanguagesScreen(model, app);
}

QWidget* pricing(Step, AppModel& model, const TrackedApp& app) {
    return new PricingScreen(model, app);
}

QWidget* review(Step, AppModel& model, const TrackedApp& app) {
    return new ReviewScreen(model, app);
}

QWidget* screenshots(Step, AppModel& model, const TrackedApp& app) {
    return new ScreenshotsScreen(model, app);
}

QWidget* ship(Step, AppModel& model, const TrackedApp& app) {
    return new ShipScreen(model, app);
}

QWidget* appText(Step, AppModel& model, const TrackedApp& app) {
    return new AppTextScreen(model, app);
}

// By the step's position in `Steps::all`.
constexpr std::array<Factory, Steps::all.size()> factories{
    overview,     // overview
    mainLanguage, // english
    languages,    // languages
    screenshots,  // screenshots
    appText,      // appText
    pricing,      // pricing
    ship,         // ship
    review,       // review
};

} // namespace

// The index is not checked. The table takes its size from Steps::all, so a step added there
// without a factory leaves a null pointer at the end, which this would call.
QWidget* StepScreens::make(Step step, AppModel& model, const TrackedApp& app) {
    return factories[static_cast<size_t>(step)](step, model, app);
}

} // namespace lumo
