#pragma once

#include "app/model/Tone.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QPainter;
class QVariantAnimation;

namespace lumo {

class ThemedLabel;

// A value before and after as two bars on one scale, labelled "Before" and "After" with their
// numbers; the after bar takes the tone's colour (the text colour, faded, for none). The compact
// form shows the two bars alone, thinner. New values slide the bars with the smooth spring.
class BeforeAfterBars : public QWidget {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;

    BeforeAfterBars(double before, double after, Tone tone, Format format, bool compact,
                    QWidget* parent = nullptr);
    // New values; the bars slide to them with the smooth spring unless told to jump.
    void set(double before, double after, Tone tone, bool animated = true);
    // The compact pair as one picture, for a view that paints many (a grid of country tiles): the
    // same scale and colours, 6 px bars 4 px apart from the top of the box.
    static void paintCompact(QPainter& painter, const QRectF& box, double before, double after, Tone tone);
    // Each bar's share of the width, 0 to 1, as drawn now.
    double beforeShare() const { return shares_[0]; }
    double afterShare() const { return shares_[1]; }

private:
    class Track;
    void applyTexts();

    double before_;
    double after_;
    Tone tone_;
    Format format_;
    bool compact_;
    double shares_[2] = {0, 0};
    Track* tracks_[2] = {nullptr, nullptr};
    ThemedLabel* numbers_[2] = {nullptr, nullptr};
    QPointer<QVariantAnimation> slide_;
};

} // namespace lumo
