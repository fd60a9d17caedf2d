#pragma once

#include <cstddef>

namespace lumo {

// How the keyword board lays its rows out for a width: narrow blocks side by side, or one block
// with a frozen label column beside scrolling country columns when even one block does not fit.
struct BoardLayout {
    static constexpr double squareWidth = 62;
    static constexpr double spacing = 4;
    static constexpr double columnWidth = squareWidth + spacing;
    static constexpr double minLabelWidth = 190;
    static constexpr double maxLabelWidth = 320;
    static constexpr double blockGap = 28;
    static constexpr double inset = 10;
    static constexpr std::size_t maxBlocks = 6;

    std::size_t blocks = 1;
    std::size_t rowsPerBlock = 0;
    double labelWidth = minLabelWidth;
    bool scrolling = true;

    bool operator==(const BoardLayout&) const = default;

    static BoardLayout make(double width, std::size_t columns, std::size_t rows);
};

} // namespace lumo
