/*
 * Answers whether a state name is known, and opens a state on the window's languages screen.
 */
#include "app/ui/snapshot/SnapshotStates.h"

#include "app/ui/languages/LanguagesScreen.h"

#include <QWidget>
#include <algorithm>
#include <array>

namespace lumo {

bool SnapshotStates::known(std::string_view state) {
    constexpr std::array<std::string_view, 3> states{"detail", "topApps", "picker"};
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool SnapshotStates::open(QWidget& window, std::string_view state) {
    auto* screen = window.findChild<LanguagesScreen*>();
    // Without a languages screen the answer is false and nothing opens.
    return screen != nullptr && screen->openState(state);
}

} // namespace lumo
