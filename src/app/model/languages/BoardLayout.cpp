/*
 * Works out how many blocks of keyword rows fit side by side, how many rows each takes and how
 * wide the labels are, or falls back to one scrolling block.
 */
#include "app/model/languages/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace lumo {

BoardLayout BoardLayout::make(double width, std::size_t columns, std::size_t rows) {
    const double inner = width - 2 * inset;
    const double columnsWidth = columnWidth * static_cast<double>(columns);
    // n blocks need only n - 1 gaps, so one gap is added to the width before dividing. At width
    // 1000 with 2 columns, (980 + 28) / (190 + 132 + 28) is 2.88, so 2 blocks fit.
    const double fitting = std::floor((inner + blockGap) / (minLabelWidth + columnsWidth + blockGap));
    // A very small width makes the quotient negative, which must not be cast to an unsigned type.
    const std::size_t fit = fitting > 0 ? static_cast<std::size_t>(fitting) : 0;
    // Rounds up to one block for every four rows begun, so 9 rows allow at most 3 blocks and short
    // lists are not spread thin.
    const std::size_t most = (rows + 3) / 4;

    BoardLayout layout;
    layout.blocks = std::max<std::size_t>(1, std::min({fit, most, maxBlocks}));
    layout.rowsPerBlock = (rows + layout.blocks - 1) / layout.blocks;
    layout.scrolling = layout.blocks == 1 && minLabelWidth + columnsWidth > inner;
    if (!layout.scrolling) {
        const double blocks = static_cast<double>(layout.blocks);
        const double label = (inner - blockGap * (blocks - 1)) / blocks - columnsWidth;
        // Blocks share the space left after gaps and columns. In the same example (980 - 28) / 2 -
        // 132 is 344, held to the maximum of 320.
        layout.labelWidth = std::clamp(label, minLabelWidth, maxLabelWidth);
    }
    return layout;
}

} // namespace lumo
