/*
 * Feeds the rivals card's table: the constructor turns the list of rivals into columns, and the
 * table then asks for cells by column number and for sort values by column key. The rivals' order
 * therefore fixes both the headings and the cells under them. What a rank says and how it sorts
 * comes from `RivalsTable`; the code here maps that to Qt strings, fonts and colours.
 */
#include "app/ui/overview/RivalsTableModel.h"

#include "app/model/overview/RivalsTable.h"
#include "base/Text.h"

namespace lumo {

namespace {

// Three fixed columns come first, so the rival at index i gets column i + 3. `rowCell` subtracts
// the same 3; a new fixed column must change both.
std::vector<TableColumn> rivalsTableColumns(const std::vector<Rival>& rivals) {
    std::vector<TableColumn> columns = {{QObject::tr("Keyword"), "keyword", false, Qt::AlignLeft},
                                        {QObject::tr("Pop."), "popularity", true, Qt::AlignLeft},
                                        {QObject::tr("You"), "you", true, Qt::AlignLeft}};
    for (const Rival& rival : rivals)
        columns.push_back({QString::fromStdString(rival.name), RivalsTable::rivalKey(rival.id), true,
                           Qt::AlignLeft, 0, 110});
    return columns;
}

TableCell rivalsRankCell(const RivalsTable::RankCell& rank) {
    TableCell cell = TableCell::plain(QString::fromStdString(rank.text), rank.color);
    cell.weight = rank.strong ? QFont::DemiBold : QFont::Normal;
    cell.toolTip = QString::fromStdString(rank.toolTip);
    return cell;
}

} // namespace

// The base class is built before `rivals_`, so the columns are read from `rivals` before the move
// empties it.
RivalsTableModel::RivalsTableModel(std::vector<Rival> rivals)
    : RowTableModel<Rivals::Row>(rivalsTableColumns(rivals)), rivals_(std::move(rivals)) {}

TableCell RivalsTableModel::rowCell(const Rivals::Row& row, int column) const {
    if (column == 0)
        return TableCell::plain(
            QString::fromStdString(row.keyword.term + " · " + Text::uppercased(row.keyword.country)));
    if (column == 1) {
        TableCell popularity = TableCell::plain(QString::number(row.popularity), ColorToken::secondaryText);
        popularity.style = TextStyle::caption;
        return popularity;
    }
    if (column == 2) return rivalsRankCell(RivalsTable::ownCell(row.mine));
    // Column 3 is `rivals_[0]`; `at` throws for a column past the last rival.
    return rivalsRankCell(RivalsTable::rivalCell(row, rivals_.at(static_cast<size_t>(column - 3)).id));
}

std::optional<SortValue> RivalsTableModel::rowSortValue(const Rivals::Row& row,
                                                        const std::string& key) const {
    return RivalsTable::sortValue(row, key);
}

} // namespace lumo
