#pragma once

#include <QWidget>
#include <cstdint>
#include <utility>

namespace lumo {

// The tile of keywords that moved since the last check: the rises (green, arrow up) and falls
// (red, arrow down) with a bar split between them, over "moved since the last check". Hidden when
// nothing moved or at the first check.
class MovementStat : public QWidget {
    Q_OBJECT
public:
    MovementStat(int64_t up, int64_t down, bool firstCheck, QWidget* parent = nullptr);

    // The green and red parts of a bar whose inner width is `width`, 2 px apart; a part with no
    // count is 0. The green part is at least 3 px when both show.
    static std::pair<double, double> barParts(int64_t up, int64_t down, double width);
};

} // namespace lumo
