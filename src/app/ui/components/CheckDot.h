#pragma once

#include <QWidget>

namespace lumo {

// The round done-mark in front of finished items: a check on a 20-px disc in the good colour.
class CheckDot : public QWidget {
    Q_OBJECT
public:
    explicit CheckDot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumo
