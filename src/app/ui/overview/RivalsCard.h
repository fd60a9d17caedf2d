#pragma once

#include "app/ui/components/Surfaces.h"
#include "research/Rival.h"
#include "research/Rivals.h"
#include "research/StoreApp.h"
#include "store/TrackedApp.h"

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace lumo {

class AppModel;
class FlowLayout;
class RivalsTableModel;
class SortableTable;
class SortReset;
class ThemedLabel;

// The app's watched rivals and where each stands next to it, keyword by keyword, in the latest
// check; and the apps that beat it in search, to watch with one click. The table is one model and
// one view, so a re-sort of thousands of rows only reorders a proxy.
class RivalsCard : public Card {
    Q_OBJECT
public:
    RivalsCard(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);
    ~RivalsCard() override;
    void refresh();

    QLineEdit& entry() { return *entry_; }
    QPushButton& watchButton() { return *watch_; }
    QPushButton& showAllButton() { return *showAll_; }
    SortableTable* table() { return table_; }

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    void submit();
    void refreshSuggestions();
    void refreshWatched();
    void rebuildTable();
    void refreshTableRows();
    // The rows the table shows: the first few until the owner asks for all.
    std::optional<int> shownRowLimit() const;
    void refreshWatchEnabled();

    AppModel& model_;
    TrackedApp app_;
    bool showAllRows_ = false;
    ThemedLabel* subtitle_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QPushButton* watch_ = nullptr;
    QWidget* suggestions_ = nullptr;
    FlowLayout* suggestionChips_ = nullptr;
    QWidget* watched_ = nullptr;
    QHBoxLayout* watchedChips_ = nullptr;
    QWidget* tablePlace_ = nullptr;
    std::unique_ptr<RivalsTableModel> rows_;
    SortableTable* table_ = nullptr;
    SortReset* reset_ = nullptr;
    std::vector<Rival> tableRivals_;
    std::shared_ptr<const std::vector<Rivals::Row>> tableRows_;
    std::vector<StoreApp> suggestionsShown_;
    QWidget* footer_ = nullptr;
    QPushButton* showAll_ = nullptr;
    ThemedLabel* error_ = nullptr;
};

} // namespace lumo
