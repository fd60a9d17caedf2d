/*
 * Turns price suggestions into table rows with their texts already formatted, and answers the
 * view's questions from them. setSuggestions builds each row with PriceTableRow::of, sorts the
 * rows by country and hands them to the base model. The choice column is handled in data and
 * flags, and the other columns go through the base class. Since the delegate does the painting,
 * rowCell supplies only tooltips and spoken text. Sorting reads the stored suggestion rather than
 * the formatted prices, so the row keeps both.
 */
#include "app/ui/pricing/PriceTableModel.h"

#include "app/model/PlaceNames.h"
#include "app/model/pricing/PriceRows.h"
#include "app/ui/pricing/PriceChangeBar.h"

#include <algorithm>
#include <cmath>

namespace lumo {

PriceTableRow PriceTableRow::of(PriceSuggestion suggestion) {
    PriceTableRow row;
    row.name = PlaceNames::countryName(suggestion.territory);
    // A territory without a matching country leaves the tag empty, and the delegate then starts
    // with the name.
    if (const auto country = PlaceNames::territoryCountry(suggestion.territory))
        row.tag = QString::fromStdString(*country).toUpper();
    row.setByYou = suggestion.current && suggestion.current->manual;
    row.changeRow = PriceRows::isChangeRow(suggestion);
    row.change = suggestion.change();
    // Whole percent for the bar: a level of 0.634 becomes 63. A missing level stays empty instead
    // of becoming 0.
    if (suggestion.level) row.levelPercent = static_cast<int>(std::round(*suggestion.level * 100));
    row.level = QString::fromStdString(PriceRows::levelText(suggestion.level));
    // A missing current price is passed on as an empty optional, so money decides how a gap reads.
    row.now = QString::fromStdString(PriceRows::money(
        suggestion.current ? std::optional(suggestion.current->point.customerPrice) : std::nullopt,
        suggestion.currency));
    row.suggested = QString::fromStdString(PriceRows::money(
        suggestion.suggested ? std::optional(suggestion.suggested->customerPrice) : std::nullopt,
        suggestion.currency));
    // Has to stay last, because the lines above still read the suggestion that is moved away here.
    row.suggestion = std::move(suggestion);
    return row;
}

// The entries stand in the order of the Column enum, which the delegate, flags and rowCell use to
// tell columns apart, so a change to one needs the same change in the other. The short keys are
// the ones rowSortValue gets to choose a value by.
PriceTableModel::PriceTableModel(QObject* parent)
    : RowTableModel<PriceTableRow>({{{}, {}, false, Qt::AlignLeft, 40},
                                    {tr("Country"), "country", false, Qt::AlignLeft, 0},
                                    {tr("Price level"), "level", true, Qt::AlignLeft, 130},
                                    {tr("Now"), "now", true, Qt::AlignLeft, 100},
                                    {tr("Suggested"), "suggested", true, Qt::AlignLeft, 100},
                                    {tr("Change"), "change", true, Qt::AlignLeft, 180}},
                                   parent) {}

void PriceTableModel::setSuggestions(const std::vector<PriceSuggestion>& suggestions) {
    std::vector<PriceTableRow> rows;
    rows.reserve(suggestions.size());
    for (const auto& suggestion : suggestions)
        rows.push_back(PriceTableRow::of(suggestion));
    // The territory settles equal names, so two rows with the same name come out in the same order
    // whatever order the suggestions arrive in.
    std::stable_sort(rows.begin(), rows.end(), [](const PriceTableRow& a, const PriceTableRow& b) {
        return std::tie(a.name, a.suggestion.territory) < std::tie(b.name, b.suggestion.territory);
    });
    setRows(std::move(rows));
}

QVariant PriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal) {
        if (section == nowColumn || section == suggestedColumn)
            return tr("Sorts by Apple's price tier, which lines up across currencies");
        if (section == changeColumn) return tr("Sorted by the size of the change, either way");
    }
    return SortableTableModel::headerData(section, orientation, role);
}

QVariant PriceTableModel::data(const QModelIndex& index, int role) const {
    // The validity test must come before the row is read: an invalid index has row -1, and at()
    // would throw on it.
    if (!index.isValid() || index.column() != chosenColumn) return SortableTableModel::data(index, role);
    const PriceTableRow& row = rows().at(static_cast<size_t>(index.row()));
    // The box is the row's one Tab stop: a screen reader hears the whole row in it, its country first.
    if (role == Qt::AccessibleTextRole)
        return tr("%1, now %2, suggested %3, %4")
            .arg(QString::fromStdString(row.name), row.now, row.suggested,
                 PriceChangeBar::spokenText(row.change));
    // The state is looked up in the shared set on each call and not stored in the row, so the set
    // must outlive its use here. Without a set, boxes read as unchecked.
    if (role == Qt::CheckStateRole)
        return chosen_ && chosen_->contains(row.suggestion.territory) ? Qt::Checked : Qt::Unchecked;
    return SortableTableModel::data(index, role);
}

Qt::ItemFlags PriceTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() != chosenColumn) return SortableTableModel::flags(index);
    // A price that stays can't be chosen, so the keyboard passes over its box.
    if (!rows().at(static_cast<size_t>(index.row())).changeRow) return Qt::ItemNeverHasChildren;
    return SortableTableModel::flags(index) | Qt::ItemIsUserCheckable;
}

// The choice column falls to the default with an empty cell, because data answers for its spoken
// text and check state itself.
TableCell PriceTableModel::rowCell(const PriceTableRow& row, int column) const {
    // The delegate paints every cell from the row itself (the prices with digits of one width); a
    // screen reader hears what it paints.
    TableCell painted = TableCell::plain({});
    switch (column) {
    case countryColumn:
        painted.toolTip = QString::fromStdString(row.name);
        // Speaks the pill along with the name, for example "France, set by you".
        painted.spoken = painted.toolTip + (row.setByYou ? ", " + tr("set by you") : QString());
        return painted;
    case levelColumn:
        painted.spoken = row.level;
        return painted;
    case changeColumn:
        painted.spoken = PriceChangeBar::spokenText(row.change);
        return painted;
    case nowColumn:
        painted.spoken = row.now;
        return painted;
    case suggestedColumn:
        painted.spoken = row.suggested;
        return painted;
    default:
        return painted;
    }
}

std::optional<SortValue> PriceTableModel::rowSortValue(const PriceTableRow& row,
                                                       const std::string& key) const {
    // The name is worked out in PriceTableRow::of and isn't part of the suggestion, so this key
    // can't be passed on to PriceRows like the others.
    if (key == "country") return SortValue::text(row.name);
    return PriceRows::sortValue(row.suggestion, key);
}

} // namespace lumo
