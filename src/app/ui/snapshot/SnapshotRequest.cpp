/*
 * Turns environment variables into one request for a picture of the window and applies it to the
 * model. Reading stops at the first refused value and gives its error sentence, so no request
 * comes out with such a value in it. Applying sets the step and the Settings tab at once, while
 * the app is selected when the model lists it; ready() tells whether that has happened.
 */
#include "app/ui/snapshot/SnapshotRequest.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/ui/snapshot/SnapshotStates.h"

#include <algorithm>
#include <charconv>

namespace lumo {

namespace {

constexpr int snapshotMinimumWidth = 1100; // the main window's own minimum
constexpr int snapshotMaximumWidth = 4000;

constexpr int snapshotMaximumSettle = 600;

// Reads the whole text as a decimal number within both bounds, ends included. "60" gives 60;
// "60s", " 60" and a number too large for an int give nothing.
std::optional<int> wholeNumberWithin(const std::string& text, int least, int most) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < least || number > most) return std::nullopt;
    return number;
}

} // namespace

std::variant<std::monostate, SnapshotRequest, std::string>
SnapshotRequest::fromEnvironment(const Environment& environment) {
    // A variable set to an empty text counts as unset, so an empty LUMO_SNAPSHOT asks for no
    // picture.
    const auto nonEmpty = [&environment](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = environment(name);
        return value && !value->empty() ? value : std::nullopt;
    };
    const std::optional<std::string> path = nonEmpty("LUMO_SNAPSHOT");
    if (!path) return std::monostate{};
    SnapshotRequest request;
    request.path = *path;
    request.appID = nonEmpty("LUMO_SNAPSHOT_APP");
    request.show = nonEmpty("LUMO_SNAPSHOT_SHOW");
    request.press = nonEmpty("LUMO_SNAPSHOT_PRESS");
    request.whole = nonEmpty("LUMO_SNAPSHOT_WHOLE");
    if (const auto step = nonEmpty("LUMO_SNAPSHOT_STEP")) {
        request.step = Steps::named(*step);
        if (!request.step)
            return "LUMO_SNAPSHOT_STEP \"" + *step +
                   "\" is not a step. Use overview, english, languages, screenshots, appText, pricing, ship "
                   "or review.";
        if (!request.appID)
            return std::string("LUMO_SNAPSHOT_STEP needs LUMO_SNAPSHOT_APP, the app whose step to show.");
    }
    if (const auto tab = nonEmpty("LUMO_SNAPSHOT_SETTINGS")) {
        request.settings = SettingsTabs::named(*tab);
        if (!request.settings)
            return "LUMO_SNAPSHOT_SETTINGS \"" + *tab +
                   "\" is not a Settings tab. Use account, agents or appleAds.";
    }
    if (const auto width = nonEmpty("LUMO_SNAPSHOT_WIDTH")) {
        // 1100 and 4000 pass; 1099 and 4001 are refused.
        request.width = wholeNumberWithin(*width, snapshotMinimumWidth, snapshotMaximumWidth);
        if (!request.width)
            return "LUMO_SNAPSHOT_WIDTH \"" + *width + "\" is not a window width. Use whole pixels from " +
                   std::to_string(snapshotMinimumWidth) + " to " + std::to_string(snapshotMaximumWidth) +
                   ", such as 1100.";
    }
    if (const auto settle = nonEmpty("LUMO_SNAPSHOT_SETTLE")) {
        const auto seconds = wholeNumberWithin(*settle, 1, snapshotMaximumSettle);
        if (!seconds)
            return "LUMO_SNAPSHOT_SETTLE \"" + *settle +
                   "\" is not a time to wait. Use whole seconds from 1 to " +
                   std::to_string(snapshotMaximumSettle) + ", such as 60.";
        request.settleSeconds = *seconds;
    }
    request.open = nonEmpty("LUMO_SNAPSHOT_OPEN");
    if (request.open && !SnapshotStates::known(*request.open))
        return "LUMO_SNAPSHOT_OPEN \"" + *request.open +
               "\" is not a state to open. Use detail, topApps or picker.";
    // A step needs an app in turn, so a state can be opened only with both.
    if (request.open && !request.step)
        return std::string("LUMO_SNAPSHOT_OPEN needs LUMO_SNAPSHOT_STEP, the step whose state to open.");
    return request;
}

void SnapshotRequest::apply(AppModel& model) const {
    if (step) model.setStep(*step);
    if (settings) model.openSettings(*settings);
    if (!appID) return;
    const std::string id = *appID;
    // Keeps its own copy of the id because the connection below outlives this call and may outlive
    // the request.
    const auto selectWhenListed = [&model, id] {
        const auto& apps = model.portfolio().apps();
        // With the app already selected, a further change of the apps must not select it again.
        if (model.selectedAppID() == id) return;
        // An id the model does not list is left alone until a later change lists it.
        if (std::any_of(apps.begin(), apps.end(), [&id](const TrackedApp& app) { return app.id == id; }))
            model.setSelectedAppID(id);
    };
    // Direct, so the selection is made inside the start routine's reload, before it picks its own.
    QObject::connect(&model, &AppModel::changed, &model, [selectWhenListed](AppModel::Field field) {
        if (field == AppModel::Field::apps) selectWhenListed();
    });
    // The app may be listed already, with no further change to come.
    selectWhenListed();
}

// Without an app asked for there is nothing to wait for, so the answer is true at once.
bool SnapshotRequest::ready(const AppModel& model) const {
    return !appID || model.selectedAppID() == appID;
}

} // namespace lumo
