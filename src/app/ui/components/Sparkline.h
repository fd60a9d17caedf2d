#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace lumo {

// A small trend without axes: a soft area under a line through the values (oldest first), and a
// dot on the newest. The scale runs from 0 to the largest value, never less than 1.
class Sparkline : public QWidget {
    Q_OBJECT
public:
    explicit Sparkline(std::vector<int64_t> values, QWidget* parent = nullptr);
    const std::vector<int64_t>& values() const { return values_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int64_t> values_;
};

} // namespace lumo
