#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo {

// Undoes one row's PNG filter (0 none, 1 sub, 2 up, 3 average, 4 Paeth) from `raw` into `out`,
// given the row above already undone (zeros above the first). False for an unknown filter. Works
// on whole pixels (at most 8 bytes) or 16-byte chunks at a time, so it reads and writes up to
// `pngUnfilterPadding` bytes past the row's end: every buffer needs that much room after the row.
bool pngUnfilterRow(int filter, const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* out,
                    std::size_t rowBytes, std::size_t bytesPerPixel);
inline constexpr std::size_t pngUnfilterPadding = 16;

} // namespace lumo
