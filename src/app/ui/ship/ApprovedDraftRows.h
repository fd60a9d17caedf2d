#pragma once

#include "app/model/UploadPreview.h"
#include "store/Proposal.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace lumo {

// The approved listing drafts waiting for the upload, painted by one widget as a column of cards:
// per draft its language, the fields it changes against the live listing, and a link that takes
// it back out of the upload.
class ApprovedDraftRows : public QWidget {
    Q_OBJECT
public:
    struct Draft {
        Proposal proposal;
        // The language as App Store Connect has it; none for a new language.
        std::optional<ListingText> live;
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
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void moveBackRequested(const Proposal& proposal);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Row {
        Draft draft;
        QString language;
        QString locale;
        QString pill;
        std::vector<UploadPreview::ChangedField> fields;
    };
    int cardHeight(const Row& row, int width) const;
    int cardTop(int row) const;
    int linkAt(const QPoint& point) const;
    void setHoveredLink(int row);
    void paintCard(QPainter& painter, const Row& row, const QRect& card, int index) const;
    void paintHeader(QPainter& painter, const Row& row, const QRect& line) const;
    int paintField(QPainter& painter, const UploadPreview::ChangedField& field, int left, int top,
                   int width) const;

    std::vector<Row> rows_;
    int hoveredLink_ = -1;
    int pressedLink_ = -1;
    mutable int measuredWidth_ = -1;
    mutable std::vector<int> measuredHeights_;
};

} // namespace lumo
