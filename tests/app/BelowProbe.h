#pragma once

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

namespace lumo::testing {

// A page that stands `widget` over a 10-pixel marker: where the marker stands tells how far what
// lies below the widget has moved. Motions are stepped by hand on the held clock.
class BelowProbe {
public:
    BelowProbe(QWidget* widget, QSize size) : widget_(widget) {
        auto* column = new QVBoxLayout(&page_);
        widget->setParent(&page_);
        below_->setFixedHeight(10);
        column->addWidget(widget);
        column->addWidget(below_);
        column->addStretch(1);
        page_.resize(size);
        page_.show();
    }

    // Moves every running animation under the widget to `fraction` of its time, then lets the
    // layouts follow, one round of events at a time.
    void runTo(double fraction) {
        for (QVariantAnimation* moving : widget_->findChildren<QVariantAnimation*>())
            moving->setCurrentTime(static_cast<int>(moving->duration() * fraction));
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            page_.layout()->activate();
        }
    }
    int belowY() const { return below_->y(); }

private:
    QWidget page_;
    QWidget* widget_;
    QWidget* below_ = new QWidget(&page_);
};

} // namespace lumo::testing
