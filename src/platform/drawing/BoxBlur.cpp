#include "BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lumo {

namespace {

// One box pass of the given radius along a row, through a scratch copy.
void boxPass(uint8_t* values, int count, int radius, std::vector<int>& scratch) {
    scratch.assign(values, values + count);
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        if (i >= 0 && i < count) sum += scratch[static_cast<size_t>(i)];
    for (int i = 0; i < count; ++i) {
        values[i] = static_cast<uint8_t>((sum + window / 2) / window);
        const int leaving = i - radius, entering = i + radius + 1;
        if (leaving >= 0) sum -= scratch[static_cast<size_t>(leaving)];
        if (entering < count) sum += scratch[static_cast<size_t>(entering)];
    }
}

// One box pass down every column at once, row by row, so memory is read in order.
void boxPassDown(uint8_t* pixels, int width, int height, int stride, int radius, std::vector<uint8_t>& copy,
                 std::vector<int>& sums) {
    copy.assign(pixels, pixels + static_cast<std::ptrdiff_t>(height - 1) * stride + width);
    sums.assign(static_cast<size_t>(width), 0);
    const auto row = [&](int y) { return copy.data() + static_cast<std::ptrdiff_t>(y) * stride; };
    for (int y = 0; y <= std::min(radius, height - 1); ++y)
        for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += row(y)[x];
    const int window = 2 * radius + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) out[x] = static_cast<uint8_t>((sums[static_cast<size_t>(x)] + window / 2) / window);
        const int leaving = y - radius, entering = y + radius + 1;
        if (leaving >= 0)
            for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] -= row(leaving)[x];
        if (entering < height)
            for (int x = 0; x < width; ++x) sums[static_cast<size_t>(x)] += row(entering)[x];
    }
}

} // namespace

void boxBlurAlpha(uint8_t* pixels, int width, int height, int stride, double sigma) {
    // Three boxes of width w have the variance of a Gaussian with sigma² = (w² − 1) / 4.
    const int radius = static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    if (radius <= 0 || width <= 0 || height <= 0) return;
    std::vector<int> scratch;
    std::vector<uint8_t> copy;
    for (int pass = 0; pass < 3; ++pass)
        for (int y = 0; y < height; ++y) boxPass(pixels + static_cast<std::ptrdiff_t>(y) * stride, width, radius, scratch);
    for (int pass = 0; pass < 3; ++pass) boxPassDown(pixels, width, height, stride, radius, copy, scratch);
}

} // namespace lumo
