#pragma once

#include "app/model/Tone.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

struct MotionCurve;

// A colour laid over the widgets under it at a strength from 0 (clear) to 1 (covering them): a
// fade painted on top rather than an opacity effect, which keeps scroll areas and item views
// under it drawn as they are. It ignores the pointer.
class Veil : public QWidget {
    Q_OBJECT
public:
    Veil(ColorToken backdrop, QWidget* parent);
    double strength() const { return strength_; }
    void setStrength(double strength);

protected:
    void paintEvent(QPaintEvent* event) override;
    ColorToken backdrop() const { return backdrop_; }

private:
    ColorToken backdrop_;
    double strength_ = 0;
};

// The old content fades out while the new one fades in. A veil above `target` (on the target's
// parent) covers the new content with the backdrop and shows the old snapshot on top, both at a
// strength falling from 1 to 0, then deletes itself. A second change on the same target finishes
// the first fade at once.
class CrossFade : public Veil {
    Q_OBJECT
public:
    // `before` is the old content and `beforeRect` where it sat in the target's parent; a null
    // pixmap fades the new content in from the backdrop alone.
    static CrossFade* start(QWidget& target, const QPixmap& before, const QRect& beforeRect, ColorToken backdrop,
                            const MotionCurve& curve);
    // As `start`, but opaque: the fade draws a picture of the new content, taken once, rising `rise`
    // px into place, so the widgets under it are not painted again on every frame of a large change.
    static CrossFade* startCovering(QWidget& target, const QPixmap& before, const QRect& beforeRect,
                                    ColorToken backdrop, const MotionCurve& curve, int rise);
    // What `widget` shows, over a clear background rather than its palette's, for `before`.
    static QPixmap snapshot(QWidget& widget);
    // The fade running over `target`, if any.
    static CrossFade* over(const QWidget& target);
    QVariantAnimation& animation() { return *animation_; }
    // How far below its place a covering fade draws the new content now.
    double lift() const { return rise_ * strength(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CrossFade(QWidget& target, const QPixmap& before, const QRect& beforeRect, ColorToken backdrop);
    void follow();
    void paintCovering(QPainter& painter);

    QPointer<QWidget> target_;
    QPixmap before_;
    QRect beforeRect_;
    bool covering_ = false;
    int rise_ = 0;
    QPixmap after_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace lumo
