#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QPainter;
class QRectF;
class QVariantAnimation;

namespace lumo {

// The hover fill: a rounded rectangle in the accent fill at `strength` (0 clear, 1 full). For
// painted rows, with RowHover's strength for the row; widgets use HoverFade or HoverHighlight.
void paintHoverFill(QPainter& painter, const QRectF& shape, double cornerRadius, double strength);

// A widget that paints its own background follows the pointer with this: entering eases the fill's
// strength in, leaving (or hiding) eases it out, over 0.12 s with ease-out, repainting the widget at
// each step. The widget's paintEvent calls `paint` with the shape it fills.
class HoverFade : public QObject {
    Q_OBJECT
public:
    HoverFade(QWidget& widget, double cornerRadius);
    bool hovering() const { return hovering_; }
    // From 0 to 1.
    double strength() const { return strength_; }
    void paint(QPainter& painter, const QRectF& shape) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeTo(double strength);

    QWidget& widget_;
    double cornerRadius_;
    bool hovering_ = false;
    double strength_ = 0;
    QPointer<QVariantAnimation> fade_;
};

// A row that reacts to the pointer: its children lie in front of the hover fill, which covers the
// whole row with the given corner radius.
class HoverHighlight : public QWidget {
    Q_OBJECT
public:
    explicit HoverHighlight(int cornerRadius, QWidget* parent = nullptr);
    bool hovering() const { return fade_->hovering(); }
    double strength() const { return fade_->strength(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HoverFade* fade_;
};

} // namespace lumo
