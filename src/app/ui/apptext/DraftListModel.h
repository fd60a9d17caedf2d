#pragma once

#include "app/model/Tone.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace lumo {

struct AppTextDraftRow;

// One draft as the list paints it: its texts as they are shown and the width each would take on
// one line, measured once when the rows are set, so laying rows out and painting them measures
// nothing more.
struct DraftListEntry {
    struct Opinion {
        QString text;
        Tone tone = Tone::none;
        QString toolTip;
    };
    QString key;
    QString english;
    QString translation;
    QString means;
    bool faithful = false;
    std::vector<Opinion> opinions; // one per review
    QStringList notes;             // one per review that is not "ok"
    qreal englishWidth = 0;
    qreal translationWidth = 0;
    qreal meansWidth = 0;
};

// The drafts of the open language, one list item each.
class DraftListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const std::vector<AppTextDraftRow>& rows);
    const DraftListEntry& entry(int row) const { return entries_.at(static_cast<size_t>(row)); }
    const std::vector<DraftListEntry>& entries() const { return entries_; }
    // What a screen reader hears of a row: every column it paints.
    static QString spokenText(const DraftListEntry& entry);

    int rowCount(const QModelIndex& parent = {}) const override;
    // The display role is the translation, what a copy takes; the accessible text is the whole row.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<DraftListEntry> entries_;
};

} // namespace lumo
