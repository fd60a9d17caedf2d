#pragma once

#include <QWidget>

namespace lumo {

class ThemedLabel;

// The ranks tile's counts row: the higher and the lower count, and after them, on their first
// baseline, the steady and unranked counts; those move to a line of their own, wrapping, only when
// they don't fit beside the counts.
class RankCountsLine : public QWidget {
    Q_OBJECT
public:
    // `higher` and `lower` are the two count groups; `secondary` may be empty (the row stays).
    RankCountsLine(QWidget* higher, QWidget* lower, const QString& secondary, const QFont& numberFont,
                   QWidget* parent = nullptr);
    // Whether the secondary counts stand beside the counts at `width`.
    bool fitsBeside(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int countsWidth() const;
    int countsHeight() const;

    QWidget* higher_;
    QWidget* lower_;
    ThemedLabel* secondary_;
    int drop_;
};

} // namespace lumo
