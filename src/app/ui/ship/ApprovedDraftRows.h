#pragma once

#include "app/model/ship/UploadPreview.h"
#include "app/ui/components/PaintedActionList.h"
#include "store/Proposal.h"

#include <optional>
#include <vector>

namespace lumo {

// The approved listing drafts waiting for the upload, painted by one widget as a column of cards:
// per draft its language, the fields it changes against the live listing, and a link that takes
// it back out of the upload (reached by pointer, keyboard and screen readers alike; faint and out of
// reach while disabled). The links are one Tab stop, Up and Down going from one to the next; a
// screen reader meets a table whose rows are headed by their drafts' cards.
class ApprovedDraftRows : public PaintedActionList {
    Q_OBJECT
public:
    struct Draft {
        Proposal proposal;
        // The language as App Store Connect has it; none for a new language.
        std::optional<ListingText> live;
        bool listingRead = true; // false: App Store Connect wasn't read, so no language is known live
        bool operator==(const Draft&) const = default;
    };

    explicit ApprovedDraftRows(QWidget* parent = nullptr);
    // Unchanged drafts leave the widget as it is.
    void setDrafts(std::vector<Draft> drafts);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString pill(int row) const { return rows_.at(static_cast<size_t>(row)).pill; }
    const std::vector<UploadPreview::ChangedField>& fields(int row) const {
        return rows_.at(static_cast<size_t>(row)).fields;
    }
    // Where a draft's "Move back to draft" link is, in this widget's coordinates.
    QRect moveBackRect(int row) const;
    // Why the links are out of reach (disable the widget too): their tip and what a screen reader
    // hears of them; empty while they work.
    void setHeldReason(const QString& reason);
    int actionCount() const override { return rowCount(); }
    QRect actionRect(int action) const override { return moveBackRect(action); }
    QString actionName(int action) const override;
    QString actionDescription(int action) const override;
    void triggerAction(int action) override;
    // The card of the draft: what a screen reader reads before its link, and its row's header.
    std::optional<Item> actionContent(int action) const override;
    std::optional<Cell> actionCell(int action) const override { return Cell{action, 0}; }
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void moveBackRequested(const Proposal& proposal);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Row {
        Draft draft;
        QString language;
        QString locale;
        QString pill;
        Tone pillTone = Tone::good;
        std::vector<UploadPreview::ChangedField> fields;
    };
    int cardHeight(const Row& row, int width) const;
    int cardTop(int row) const;
    void paintCard(QPainter& painter, const Row& row, const QRect& card, int index) const;
    void paintHeader(QPainter& painter, const Row& row, const QRect& line) const;
    int paintField(QPainter& painter, const UploadPreview::ChangedField& field, int left, int top,
                   int width) const;

    std::vector<Row> rows_;
    QString heldReason_;
    mutable int measuredWidth_ = -1;
    mutable std::vector<int> measuredHeights_;
};

} // namespace lumo
