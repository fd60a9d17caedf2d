#pragma once

namespace lumo {

// A rectangle in canvas pixels, y growing downwards.
struct PixelRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

} // namespace lumo
