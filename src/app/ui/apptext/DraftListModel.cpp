#include "app/ui/apptext/DraftListModel.h"

#include "app/model/AppTextDraftRows.h"
#include "app/model/ComponentTexts.h"
#include "app/ui/components/Theme.h"

#include <QFontMetricsF>

namespace lumo {

void DraftListModel::setRows(const std::vector<AppTextDraftRow>& rows) {
    const QFontMetricsF metrics(Theme::font(TextStyle::callout));
    std::vector<DraftListEntry> entries;
    entries.reserve(rows.size());
    for (const AppTextDraftRow& row : rows) {
        DraftListEntry& entry = entries.emplace_back();
        entry.key = QString::fromStdString(row.key);
        entry.english = QString::fromStdString(row.english);
        entry.translation = QString::fromStdString(row.translation);
        entry.means = QString::fromStdString(row.means);
        entry.faithful = row.faithful;
        for (const auto& pill : ComponentTexts::reviewPills(row.reviews, false))
            entry.opinions.push_back(
                {QString::fromStdString(pill.text), pill.tone, QString::fromStdString(pill.tooltip)});
        for (const std::string& note : row.notes)
            entry.notes << QString::fromStdString(note);
        entry.englishWidth = metrics.horizontalAdvance(entry.english);
        entry.translationWidth = metrics.horizontalAdvance(entry.translation);
        entry.meansWidth = metrics.horizontalAdvance(entry.means);
    }
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int DraftListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant DraftListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return entry(index.row()).translation;
    return {};
}

} // namespace lumo
