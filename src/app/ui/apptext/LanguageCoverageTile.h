#pragma once

#include "app/model/apptext/AppTextOverview.h"

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

namespace lumo {

// One language's tile: a ring of the translated share, the language and its most urgent open
// count, and a chevron when it has drafts to open. Painted whole, so a grid of them is cheap.
class LanguageCoverageTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit LanguageCoverageTile(QWidget* parent = nullptr);

    void set(const AppTextTile& tile, bool open);
    const AppTextTile& tile() const { return tile_; }
    bool isOpen() const { return open_; }
    // How far the open look (the thick accent border, the chevron turned up) has come, 0 to 1.
    double openness() const { return openness_; }
    bool hovering() const { return hovering_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void turnTo(bool open);
    void setOpenness(double openness);
    void paintRing(QPainter& painter, const QRectF& box) const;
    qreal textWidth(qreal width) const;
    qreal statusHeight(qreal width) const;
    qreal textHeight(qreal width) const;

    AppTextTile tile_;
    QString status_;
    bool open_ = false;
    double openness_ = 0;
    QPointer<QVariantAnimation> turning_;
    bool hovering_ = false;
};

} // namespace lumo
