/*
 * Empties layouts, and arranges two views either in a row or in a column depending on the width
 * they get. Each resize compares the new width with the threshold, and only a change of side
 * rearranges the box layout. A visible split that was measured before takes a picture of itself
 * first, and a queued call then fades from that picture.
 */
#include "app/ui/components/Layouts.h"

#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace lumo {

// Takes items from the front until none is left. A taken item belongs to the caller, so each is
// deleted here, and a nested layout, being its own item, goes with that delete once it is empty.
void clearLayout(QLayout& layout, WidgetRemoval removal) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QLayout* nested = item->layout()) clearLayout(*nested, removal);
        if (QWidget* widget = item->widget()) {
            if (removal == WidgetRemoval::now) {
                delete widget;
            } else {
                // Deletion waits for the event loop, and until then the widget would still show
                // where it last stood.
                widget->hide();
                widget->deleteLater();
            }
        }
        delete item;
    }
}

WideSplit::WideSplit(int threshold, std::optional<int> trailingWidth, int spacing, QWidget* leading,
                     QWidget* trailing, QWidget* parent)
    : QWidget(parent), threshold_(threshold), trailingWidth_(trailingWidth), spacing_(spacing),
      leading_(leading), trailing_(trailing), layout_(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    leading_->setParent(this);
    trailing_->setParent(this);
    layout_->addWidget(leading_);
    layout_->addWidget(trailing_);
    arrange(false);
}

void WideSplit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= threshold_;
    // The first resize only finds the real width, so it switches without a fade.
    const bool animate = measured_ && isVisible();
    measured_ = true;
    if (wide == sideBySide_) return;
    // The old arrangement fades into the new one. The veil comes once this resize is over: showing
    // it activates the layouts above, and one of them may be laying this out right now.
    const QPixmap before = animate ? CrossFade::snapshot(*this) : QPixmap();
    arrange(wide);
    if (animate)
        QMetaObject::invokeMethod(
            this,
            [this, before] {
                // The geometry is read when the queued call runs, so it is the split's place after
                // the resize. With the split as context, the call is dropped if the split is
                // deleted first.
                CrossFade::start(*this, before, geometry(),
                                 themedColorBehind(*this).value_or(ColorToken::background), Motion::settle());
            },
            Qt::QueuedConnection);
}

void WideSplit::arrange(bool sideBySide) {
    sideBySide_ = sideBySide;
    layout_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    layout_->setSpacing(sideBySide ? spacing_ : 20);
    layout_->setAlignment(leading_, sideBySide ? Qt::AlignTop : Qt::Alignment());
    layout_->setAlignment(trailing_, sideBySide ? Qt::AlignTop : Qt::Alignment());
    if (sideBySide && trailingWidth_) {
        // With 1000 px, a trailing width of 300 and a spacing of 24, the leading view gets the
        // other 676.
        trailing_->setFixedWidth(*trailingWidth_);
        layout_->setStretch(0, 1);
        layout_->setStretch(1, 0);
    } else {
        // Undoes the fixed width, which would otherwise hold the trailing view narrow once
        // stacked.
        trailing_->setMinimumWidth(0);
        trailing_->setMaximumWidth(QWIDGETSIZE_MAX);
        layout_->setStretch(0, 1);
        layout_->setStretch(1, sideBySide ? 1 : 0);
    }
}

} // namespace lumo
