#include "screenshots/GrayThumbnail.h"

#include "base/AppFolders.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotReading.h"

#include <algorithm>

namespace lumo {

namespace {

// The source range [first, end) a thumbnail cell covers, at least one pixel wide.
std::pair<int, int> coveredRange(int cell, int cells, int first, int count) {
    const int begin = first + static_cast<int>(static_cast<long long>(cell) * count / cells);
    const int end = first + static_cast<int>(static_cast<long long>(cell + 1) * count / cells);
    return {begin, std::max(end, begin + 1)};
}

} // namespace

std::optional<GrayThumbnail> GrayThumbnail::of(const std::string& path, int width, int height,
                                               const std::function<std::pair<int, int>(int imageHeight)>& band) {
    const auto image = ScreenshotReading::shared().grayImage(AppFolders::expandingTilde(path), ImageHeaders::maximumSide);
    if (!image || image->width <= 0 || width <= 0 || height <= 0) return std::nullopt;
    const auto [top, rows] = band(image->height);
    if (top < 0 || rows <= 0 || top + rows > image->height) return std::nullopt;
    GrayThumbnail thumbnail{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const auto [rowBegin, rowEnd] = coveredRange(y, height, top, rows);
        for (int x = 0; x < width; ++x) {
            const auto [columnBegin, columnEnd] = coveredRange(x, width, 0, image->width);
            unsigned long long sum = 0, count = 0;
            for (int row = rowBegin; row < std::min(rowEnd, top + rows); ++row)
                for (int column = columnBegin; column < std::min(columnEnd, image->width); ++column) {
                    sum += image->at(column, row);
                    ++count;
                }
            thumbnail.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<unsigned char>(count == 0 ? 0 : (sum + count / 2) / count);
        }
    }
    return thumbnail;
}

} // namespace lumo
