#include "app/ui/snapshot/SnapshotStates.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/KeywordDetail.h"
#include "app/ui/languages/LanguagesScreen.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <optional>

namespace lumo {

namespace {

// The status of the board's first square, as a click on it would give.
std::optional<KeywordStatus> snapshotFirstSquare(AppModel& model, const KeywordBoardView& board) {
    const std::vector<BoardRow>& rows = model.keywords().board();
    for (std::size_t index : board.board().shown) {
        for (const std::string& column : board.columns()) {
            auto cell = rows[index].cells.find(column);
            if (cell != rows[index].cells.end() && cell->second.latest() != nullptr) return cell->second;
        }
    }
    return std::nullopt;
}

} // namespace

bool SnapshotStates::known(std::string_view state) {
    constexpr std::array<std::string_view, 3> states{"detail", "topApps", "picker"};
    return std::find(states.begin(), states.end(), state) != states.end();
}

bool SnapshotStates::open(QWidget& window, AppModel& model, std::string_view state) {
    auto* screen = window.findChild<LanguagesScreen*>();
    if (screen == nullptr) return false;
    if (state == "picker") {
        screen->openPicker();
        return screen->picker() != nullptr;
    }
    const std::optional<KeywordStatus> first = snapshotFirstSquare(model, screen->board());
    if (!first) return false;
    screen->showDetail(*first);
    if (state == "topApps" && screen->detail() != nullptr) screen->detail()->openTopApps();
    return screen->detail() != nullptr;
}

} // namespace lumo
