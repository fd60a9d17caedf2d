#include "app/ui/KeywordTableModel.h"

#include "app/model/AppModel.h"

#include <cstdlib>

namespace lumo {

namespace {

QString keywordMoveText(const KeywordStatus::Movement& move) {
    using Kind = KeywordStatus::Movement::Kind;
    switch (move.kind) {
    case Kind::moved:
        return (move.places > 0 ? QStringLiteral("▲ %1") : QStringLiteral("▼ %1")).arg(std::abs(move.places));
    case Kind::entered:
        return QStringLiteral("new in results");
    case Kind::dropped:
        return QStringLiteral("dropped out");
    case Kind::same:
        return QStringLiteral("=");
    case Kind::firstCheck:
        return QStringLiteral("first check");
    case Kind::unchecked:
        return QStringLiteral("not checked yet");
    }
    return {};
}

} // namespace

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
    if (role != Qt::DisplayRole) return {};
    const KeywordCheck* latest = status.latest();
    switch (index.column()) {
    case term:
        return QString::fromStdString(status.keyword.term);
    case country:
        return QString::fromStdString(status.keyword.country).toUpper();
    case rank:
        if (latest == nullptr) return QStringLiteral("—");
        return latest->rank ? QString::number(*latest->rank) : QStringLiteral("not ranked");
    case move:
        return keywordMoveText(status.movement());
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
