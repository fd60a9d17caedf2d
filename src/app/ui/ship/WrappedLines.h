#pragma once

#include "app/ui/components/Theme.h"

#include <QStringList>
#include <QWidget>

namespace lumo {

// Word-wrapped lines of one style, painted by one widget: a list of many lines costs no label
// per line, and a width's height is measured once.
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
    QRect lineBounds(const QString& line, int width) const;

    QFont font_;
    ColorToken color_;
    QStringList lines_;
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

} // namespace lumo
