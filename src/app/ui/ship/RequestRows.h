#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

class QPainter;

namespace lumo {

struct UploadStep;

// The requests an upload makes, a line each (locale, what it changes, method and path), painted
// by one widget so a plan of hundreds of requests costs no widget per row; a screen reader meets
// each line as an item.
class RequestRows : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    // Where a request stands while the upload run sends the plan.
    enum class Progress { waiting, sending, sent };

    explicit RequestRows(QWidget* parent = nullptr);
    // The steps with each one's place in the plan, by which the run's progress names it.
    void setSteps(const std::vector<const UploadStep*>& steps, const std::vector<size_t>& planIndexes);
    // How many of the plan's steps went out; none while no run sends it.
    void setSentSteps(std::optional<size_t> sent);
    Progress progress(int row) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString title(int row) const { return rows_.at(static_cast<size_t>(row)).title; }
    QString request(int row) const { return rows_.at(static_cast<size_t>(row)).request; }
    // Where a row stands: one line, or more where its title wraps.
    QRect rowRect(int index) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    int paintedItemCount() const override { return rowCount(); }
    Item paintedItem(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QString locale;
        QString title;
        QString request;
        size_t planIndex;
    };
    void paintProgress(QPainter& painter, Progress progress, const QRect& area) const;
    void remeasure();
    static QRect requestBox(const Row& row, int width);
    int titleWidth(const Row& row, int width) const;
    int measuredHeight(const Row& row, int width) const;
    // Each row's top at `width`, and the bottom of the last, for that width.
    void measure(int width) const;

    std::vector<Row> rows_;
    std::optional<size_t> sent_;
    mutable int measuredWidth_ = -1;
    mutable std::vector<int> tops_;
};

} // namespace lumo
