#include "app/ui/apptext/DraftListModel.h"

#include "app/model/apptext/AppTextDraftRows.h"
#include "app/model/ComponentTexts.h"
#include "app/ui/components/Theme.h"

#include <QFontMetricsF>
#include <array>

namespace lumo {

namespace {

// A text's width on one line, summed from its characters' advances (ASCII ones kept in a table),
// without shaping the whole text: what the list needs to tell a one-line row from a wrapping one,
// for thousands of rows at once. Kerning and ligatures make it a few pixels off at most.
class DraftTextWidths {
public:
    explicit DraftTextWidths(const QFont& font) : metrics_(font) { ascii_.fill(-1); }

    qreal operator()(const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code < ascii_.size()) {
                qreal& known = ascii_[code];
                if (known < 0) known = metrics_.horizontalAdvance(c);
                width += known;
            } else {
                width += metrics_.horizontalAdvance(c);
            }
        }
        return width;
    }

private:
    QFontMetricsF metrics_;
    std::array<qreal, 128> ascii_;
};

} // namespace

void DraftListModel::setRows(const std::vector<AppTextDraftRow>& rows) {
    DraftTextWidths widthOf(Theme::font(TextStyle::callout));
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
        entry.englishWidth = widthOf(entry.english);
        entry.translationWidth = widthOf(entry.translation);
        entry.meansWidth = widthOf(entry.means);
    }
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

QString DraftListModel::spokenText(const DraftListEntry& entry) {
    // A screen reader hears the whole painted row, not only the translation it copies.
    QStringList opinions;
    for (const DraftListEntry::Opinion& opinion : entry.opinions)
        opinions << opinion.text;
    const bool noMeaning = entry.means == QStringLiteral("—");
    QStringList parts{entry.english, entry.translation,
                      noMeaning ? tr("no back-translation") : tr("means %1").arg(entry.means),
                      tr("second opinion: %1").arg(opinions.isEmpty() ? tr("none") : opinions.join(", "))};
    for (const QString& note : entry.notes)
        if (!note.isEmpty()) parts << note;
    return parts.join(", ");
}

int DraftListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant DraftListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return entry(index.row()).translation;
    if (role == Qt::AccessibleTextRole) return spokenText(entry(index.row()));
    return {};
}

} // namespace lumo
