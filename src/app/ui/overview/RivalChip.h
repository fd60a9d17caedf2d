#pragma once

#include "app/ui/components/AppIcon.h"
#include "research/StoreApp.h"

#include <QAbstractButton>
#include <optional>

class QPainter;

namespace lumo {

// A proposed rival to watch with one click: its icon (loaded off the GUI thread), its name over its
// ratings, and a plus, outlined.
class RivalChip : public QAbstractButton {
    Q_OBJECT
public:
    RivalChip(const StoreApp& app, QWidget* parent = nullptr);
    bool hasIcon() const { return icon_.has_value(); }
    QString ratingsText() const { return ratings_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& box) const;

    QString name_;
    QString ratings_;
    std::optional<IconCache::Icon> icon_;
};

} // namespace lumo
