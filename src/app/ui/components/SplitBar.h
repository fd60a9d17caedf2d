#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

namespace lumo {

// How many keywords did better, held steady and did worse, as capsules in the good, border and
// bad colours side by side, 2 px apart, each at least 3 px wide. A count of 0 leaves its capsule
// out. Its height is the placing view's.
class SplitBar : public QWidget {
    Q_OBJECT
public:
    SplitBar(int64_t good, int64_t neutral, int64_t bad, QWidget* parent = nullptr);

    // The capsules' widths for `width`, in order (absent counts left out). The shares are of the
    // width less two gaps, whether or not three capsules show.
    static std::vector<double> widths(int64_t good, int64_t neutral, int64_t bad, double width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int64_t good_;
    int64_t neutral_;
    int64_t bad_;
};

} // namespace lumo
