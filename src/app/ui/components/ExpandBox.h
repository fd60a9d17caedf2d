#pragma once

#include "app/ui/components/Motion.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

// Holds content that opens and closes in place: the box's height moves with a spring (the expand
// spring unless told), so whatever lies below it in the layout moves with it, while the content
// stays at its full height and is uncovered or covered from the bottom. The box's contents margins
// open and close with it (a gap above or below the content). Closed, the box and its content are
// hidden, so they take no space, no focus and nothing a screen reader reads. Closed at first.
class ExpandBox : public QWidget {
    Q_OBJECT
public:
    explicit ExpandBox(QWidget* content, QWidget* parent = nullptr);
    QWidget& content() { return *content_; }
    bool isOpen() const { return open_; }
    // Opens or closes from wherever it stands; without animation, or while it isn't shown, it
    // jumps there.
    void setOpen(bool open, bool animated = true);
    void setCurve(const MotionCurve& curve) { curve_ = curve; }
    // The content also rises from 6 px lower while fading in as it opens, and fades out as it closes.
    void setContentRises(bool rises) { contentMotion_ = rises ? ContentMotion::rises : ContentMotion::still; }
    // The content fades in where it stands as it opens, with the box's curve, and out as it closes.
    void setContentFades(bool fades) { contentMotion_ = fades ? ContentMotion::fades : ContentMotion::still; }
    // While open, moves the height from what it shows now to the content's height with the curve:
    // for content that grew or shrank (a list showing all its rows). Call it as the content changes.
    void animateToContent();
    // The running opening, closing or resizing, if any: tests move it with the held clock.
    QVariantAnimation* animation() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The opening or closing has come to its end.
    void settled(bool open);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The content's height with the margins at `width`.
    int fullHeight(int width) const;
    void moveFrom(int height, bool animated);
    void settle();
    void placeContent();

    enum class ContentMotion { still, fades, rises };

    QWidget* content_;
    bool open_ = false;
    ContentMotion contentMotion_ = ContentMotion::still;
    MotionCurve curve_ = Motion::springy();
    // The height shown is `from_` moving towards the target (the full height, or 0 when closed) by
    // `progress_`; the target is measured at the width asked, so the box follows width changes.
    double from_ = 0;
    double progress_ = 1;
    QPointer<QVariantAnimation> animation_;
};

} // namespace lumo
