#include "app/ui/KeywordTableModel.h"

#include "app/model/AppModel.h"
#include "app/model/ValueTexts.h"

namespace lumo {

KeywordTableModel::KeywordTableModel(AppModel& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field != AppModel::Field::statuses) return;
        beginResetModel();
        endResetModel();
    });
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(model_.statuses().size());
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columns;
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const KeywordStatus& status = model_.statuses()[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole && (index.column() == rank || index.column() == popularity))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    const KeywordCheck* latest = status.latest();
    if (role == Qt::ToolTipRole && index.column() == move)
        return QString::fromStdString(ValueTexts::sentence(status.movement()));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case term:
        return QString::fromStdString(status.keyword.term);
    case country:
        return QString::fromStdString(status.keyword.country).toUpper();
    case rank:
        return QString::fromStdString(ValueTexts::rankText(latest));
    case move:
        return QString::fromStdString(ValueTexts::badge(status.movement()));
    case popularity:
        return latest == nullptr && !status.hasApplePopularity()
                   ? QVariant()
                   : QVariant::fromValue(static_cast<qlonglong>(status.popularity()));
    default:
        return {};
    }
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case term:
        return tr("Keyword");
    case country:
        return tr("Country");
    case rank:
        return tr("Rank");
    case move:
        return tr("Change");
    case popularity:
        return tr("Popularity");
    default:
        return {};
    }
}

} // namespace lumo
