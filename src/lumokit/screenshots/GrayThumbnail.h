#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

// A small gray rendering of a band of an image, for comparing screens and measuring how busy they
// are whatever their size.
struct GrayThumbnail {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // row after row from the top

    unsigned char at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    // The rows from `top` (counted from the top) for `rows` rows, stretched to width x height by
    // averaging the pixels each thumbnail pixel covers. None when the image can't be read or the
    // band is empty or outside the image.
    static std::optional<GrayThumbnail> of(const std::string& path, int width, int height,
                                           const std::function<std::pair<int, int>(int imageHeight)>& band);
};

} // namespace lumo
