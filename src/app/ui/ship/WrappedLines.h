#pragma once

#include "app/ui/components/Theme.h"

#include <QStringList>
#include <QWidget>
#include <map>
#include <vector>

namespace lumo {

// Word-wrapped lines of one style, painted by one widget: a list of many lines costs no label
// per line, and each line is measured once per width (layouts ask at several widths in turn, and
// wrapping a long line is the costly part).
class WrappedLines : public QWidget {
    Q_OBJECT
public:
    WrappedLines(const QFont& font, ColorToken color, QWidget* parent = nullptr);
    // Unchanged lines leave the widget as it is.
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int lineSpacing = 6;
    // Each line's height at that width.
    const std::vector<int>& lineHeights(int width) const;

    QFont font_;
    ColorToken color_;
    QStringList lines_;
    mutable std::map<int, std::vector<int>> measured_;
};

} // namespace lumo
