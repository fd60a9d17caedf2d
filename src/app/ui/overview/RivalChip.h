#pragma once

#include "app/ui/components/AppIcon.h"
#include "research/StoreApp.h"

#include <QAbstractButton>
#include <optional>

namespace lumo {

// A proposed rival to watch with one click: its icon (loaded off the GUI thread), its name over its
// ratings, and a plus.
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
    QString name_;
    QString ratings_;
    std::optional<IconCache::Icon> icon_;
};

} // namespace lumo
