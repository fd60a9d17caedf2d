#pragma once

#include <QWidget>

class QVBoxLayout;

namespace lumo {

struct VisibilityImpact;

// The three countries where most more people saw the app since the update, beside the three where
// most fewer did; nothing when no country moved.
class GainsAndDrops : public QWidget {
    Q_OBJECT
public:
    explicit GainsAndDrops(QWidget* parent = nullptr);
    void show(const VisibilityImpact& analysis);

private:
    QVBoxLayout* gains_;
    QVBoxLayout* drops_;
};

} // namespace lumo
