/*
 * Turns each country's row into table cells and supplies the values it is sorted by. The change
 * column is an ordinary text cell. The others carry only spoken text and a tooltip, because the
 * delegate paints them from the row, and data() hands that spoken text to screen readers.
 */
#include "app/ui/visibility/VisibilityCountryRows.h"

namespace lumo {

namespace {

QString countryRowsSidesText(const VisibilityCountryTable::BeforeAfter& sides) {
    return QString::fromStdString(sides.before + " → " + sides.after);
}

// The delegate paints these cells itself; the kit only draws the row behind them, and a screen
// reader hears what they show.
TableCell countryRowsPaintedCell(QString shown) {
    // The plain text stays empty so that the base delegate draws no text under the delegate's own.
    TableCell cell = TableCell::plain({});
    // Copied here before the next line moves the string away; the other order would lose the
    // spoken text.
    cell.spoken = shown;
    cell.toolTip = std::move(shown);
    return cell;
}

} // namespace

// The order must match the Column enum, since rowCell and the delegate choose what to show by
// column number.
VisibilityCountryRows::VisibilityCountryRows(QObject* parent)
    : RowTableModel<VisibilityCountryTable::Row>({{tr("Country"), "country", false, Qt::AlignLeft},
                                                  {tr("Seen"), "seen", true, Qt::AlignRight},
                                                  {tr("Change"), "seenChange", true, Qt::AlignRight},
                                                  {tr("Page views"), "views", true, Qt::AlignRight},
                                                  {tr("Downloads"), "downloads", true, Qt::AlignRight}},
                                                 parent) {}

TableCell VisibilityCountryRows::rowCell(const VisibilityCountryTable::Row& row, int column) const {
    switch (column) {
    case countryColumn: {
        TableCell cell = countryRowsPaintedCell(QString::fromStdString(row.name));
        // Added to the spoken text only. The tooltip stays the bare name, as the mark has its own
        // explanation.
        if (row.country.newLanguage) cell.spoken += tr(", new language");
        return cell;
    }
    case seenColumn:
        return countryRowsPaintedCell(countryRowsSidesText(row.seen));
    case changeColumn: {
        TableCell cell = TableCell::plain(QString::fromStdString(row.change.text),
                                          toneTextColor(row.change.tone, ColorToken::secondaryText));
        cell.weight = QFont::DemiBold;
        return cell;
    }
    case viewsColumn:
        return countryRowsPaintedCell(countryRowsSidesText(row.views));
    default:
        return countryRowsPaintedCell(countryRowsSidesText(row.downloads));
    }
}

QVariant VisibilityCountryRows::data(const QModelIndex& index, int role) const {
    // Painted cells have no display text, so a screen reader gets what they show from here.
    if (role == Qt::AccessibleTextRole && index.isValid() && index.column() != changeColumn)
        return cell(index.row(), index.column()).spokenText();
    // The change column also comes through here for its accessible text, as its cell has real
    // display text.
    return RowTableModel::data(index, role);
}

std::optional<SortValue> VisibilityCountryRows::rowSortValue(const VisibilityCountryTable::Row& row,
                                                             const std::string& key) const {
    return VisibilityCountryTable::sortValue(row, key);
}

} // namespace lumo
