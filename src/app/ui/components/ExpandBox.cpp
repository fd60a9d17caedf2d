/*
 * Animates a height that the surrounding layout asks for, rather than resizing itself. setOpen and
 * animateToContent hand the height now shown to moveFrom, which runs progress_ from 0 to 1; each
 * step calls updateGeometry, the layout asks heightForWidth again, and the box gets its new size.
 * settle ends a move, and hides the box and content only after a closing.
 */
#include "app/ui/components/ExpandBox.h"

#include <QEvent>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace lumo {

ExpandBox::ExpandBox(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    content_->setParent(this);
    content_->hide();
    hide();
}

int ExpandBox::fullHeight(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    // A negative answer means the content has no height for this width, so its size hint decides.
    int height = content_->hasHeightForWidth() ? content_->heightForWidth(inner) : -1;
    if (height < 0) height = content_->sizeHint().height();
    return std::max(height, content_->minimumHeight()) + margins.top() + margins.bottom();
}

int ExpandBox::heightForWidth(int width) const {
    const double target = open_ ? fullHeight(width) : 0;
    // Closing from 200, a progress of 0.25 gives 150. A spring that overshoots to 1.05 would give
    // -10, which is held at 0; when opening, the overshoot shows.
    return std::max(0, static_cast<int>(std::lround(from_ + (target - from_) * progress_)));
}

QSize ExpandBox::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = content_->sizeHint().width() + margins.left() + margins.right();
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize ExpandBox::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {content_->minimumSizeHint().width() + margins.left() + margins.right(), 0};
}

void ExpandBox::setOpen(bool open, bool animated) {
    if (open == open_) return;
    // A hidden box can still carry an old height, so it counts as 0.
    const int shown = isHidden() ? 0 : height();
    open_ = open;
    // The parent is asked, because the box itself is still hidden when it starts to open.
    const bool moving = animated && parentWidget() && parentWidget()->isVisible();
    const bool fading = moving && contentMotion_ != ContentMotion::still;
    if (open) {
        content_->show();
        show();
        if (fading && contentMotion_ == ContentMotion::rises) Motion::reveal(*content_, curve_);
        if (fading && contentMotion_ == ContentMotion::fades) Motion::fadeIn(*content_, curve_);
    } else if (fading) {
        Motion::fadeOut(*content_, curve_);
    }
    moveFrom(shown, moving);
}

QVariantAnimation* ExpandBox::animation() const {
    return animation_;
}

void ExpandBox::animateToContent() {
    if (!open_ || isHidden()) return;
    moveFrom(height(), isVisible());
}

void ExpandBox::moveFrom(int height, bool animated) {
    if (animation_) {
        // Cut off before the stop, so that the old run can't call settle in the middle of the move
        // replacing it.
        QObject::disconnect(animation_, nullptr, this, nullptr);
        animation_->stop();
    }
    // Starting from the height shown lets a box reversed halfway turn round without a jump.
    from_ = height;
    progress_ = animated ? 0 : 1;
    if (animated) {
        animation_ = Motion::run(this, curve_, 0.0, 1.0, [this](const QVariant& value) {
            progress_ = value.toDouble();
            updateGeometry();
        });
        connect(animation_, &QAbstractAnimation::finished, this, &ExpandBox::settle);
    } else {
        settle();
    }
    placeContent();
    updateGeometry();
}

void ExpandBox::settle() {
    progress_ = 1;
    // Hiding waits until the end of the closing, so the content stays visible while it is being
    // covered.
    if (!open_) {
        content_->hide();
        hide();
    }
    updateGeometry();
    Q_EMIT settled(open_);
}

void ExpandBox::placeContent() {
    const QRect inner = contentsRect();
    const QMargins margins = contentsMargins();
    // The height is the content's full one, whatever the box's own height is now; the box clips
    // the rest, and the content isn't laid out anew at each step.
    content_->setGeometry(inner.x(), inner.y(), inner.width(),
                          fullHeight(width()) - margins.top() - margins.bottom());
}

bool ExpandBox::event(QEvent* event) {
    // The content's size hint changed: it keeps its full height, and the box follows at once
    // unless it is told to animate.
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

void ExpandBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

} // namespace lumo
