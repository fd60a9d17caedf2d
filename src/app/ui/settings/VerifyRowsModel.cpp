/*
 * Turns comparison rows into the cells and sort values of a four-column table. Cell texts come
 * from AccountTexts::kindRow, while sort values come from the row itself, so counts are ordered as
 * numbers and not as text. rowCell goes by the position of a column in the constructor's list and
 * rowSortValue by its key, so a change to that list has to be carried into both.
 */
#include "app/ui/settings/VerifyRowsModel.h"

namespace lumo {

VerifyRowsModel::VerifyRowsModel(QObject* parent)
    : RowTableModel<SyncVerifyReport::KindRow>(
          {
              {QString(), "match", true, Qt::AlignCenter, 28},
              {QObject::tr("Record type"), "kind", false, Qt::AlignLeft, 160},
              {QObject::tr("Here"), "here", true, Qt::AlignRight, 0},
              {QObject::tr("In Vantor"), "vantor", true, Qt::AlignRight, 0},
          },
          parent) {}

TableCell VerifyRowsModel::rowCell(const SyncVerifyReport::KindRow& row, int column) const {
    const AccountTexts::KindRowText text = AccountTexts::kindRow(row);
    switch (column) {
    case 0: {
        TableCell mark = text.matches ? TableCell::symbol("checkmark.circle.fill", ColorToken::good)
                                      : TableCell::symbol("exclamationmark.triangle.fill", ColorToken::okay);
        // The mark is a symbol without text, so its meaning is given in words here.
        mark.spoken = text.matches ? QObject::tr("Matches") : QObject::tr("Differs");
        return mark;
    }
    case 1:
        return TableCell::plain(QString::fromStdString(text.kind));
    case 2:
        return TableCell::plain(QString::fromStdString(text.here));
    default: {
        TableCell cell = TableCell::plain(QString::fromStdString(text.inVantor), ColorToken::secondaryText);
        cell.toolTip = QString::fromStdString(text.help);
        return cell;
    }
    }
}

std::optional<SortValue> VerifyRowsModel::rowSortValue(const SyncVerifyReport::KindRow& row,
                                                       const std::string& key) const {
    if (key == "match") return SortValue::number(row.matches() ? 1.0 : 0.0);
    if (key == "kind") return SortValue::text(row.kind);
    if (key == "here") return SortValue::number(static_cast<double>(row.local.count));
    // A row without a server count falls through to nullopt, which keeps "no count" apart from a
    // count of 0.
    if (key == "vantor" && row.server) return SortValue::number(static_cast<double>(row.server->count));
    return std::nullopt;
}

} // namespace lumo
