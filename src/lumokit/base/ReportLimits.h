#pragma once

#include <cstddef>

namespace lumo {

// Caps on one downloaded report file: its bytes as sent, and its text once inflated. Daily reports
// are a few megabytes at most; anything far larger is refused rather than held in memory.
struct ReportLimits {
    std::size_t downloadBytes = std::size_t{64} << 20;
    std::size_t textBytes = std::size_t{256} << 20;
};

} // namespace lumo
