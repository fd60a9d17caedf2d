#pragma once

#include <QWidget>
#include <cstdint>
#include <utility>

namespace lumo {

class RollingNumber;

// The tile of keywords that moved since the last check: the rises (green, arrow up) and falls
// (red, arrow down) with a bar split between them, over "moved since the last check". Hidden when
// nothing moved or at the first check. A tile that replaces another rolls its counts from that one's.
class MovementStat : public QWidget {
    Q_OBJECT
public:
    MovementStat(int64_t up, int64_t down, bool firstCheck, QWidget* parent = nullptr);
    void rollFrom(const MovementStat& replaced);
    // The counts shown, none where a count isn't shown.
    RollingNumber* upNumber() const { return up_; }
    RollingNumber* downNumber() const { return down_; }

    // The green and red parts of a bar whose inner width is `width`, 2 px apart; a part with no
    // count is 0. The green part is at least 3 px when both show.
    static std::pair<double, double> barParts(int64_t up, int64_t down, double width);

private:
    RollingNumber* up_ = nullptr;
    RollingNumber* down_ = nullptr;
};

} // namespace lumo
