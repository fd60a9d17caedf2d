#pragma once

#include "app/ui/components/Sheet.h"
#include "store/KeywordStatus.h"

#include <cstdint>
#include <optional>

namespace lumo {

class SortableTable;
class ThemedLabel;

// Every app the latest check saved for one search, as a sortable table with the owner's own app
// picked out.
class TopAppsSheet : public Sheet {
    Q_OBJECT
public:
    TopAppsSheet(const KeywordStatus& status, std::optional<int64_t> ownID, QWidget& window);
    SortableTable& table() { return *table_; }
    // "Checked <date>", on the title's line; null without a check.
    ThemedLabel* checkedLabel() const { return checked_; }

private:
    SortableTable* table_;
    ThemedLabel* checked_ = nullptr;
};

} // namespace lumo
