#pragma once

namespace lumo {

// How a sortable table spaces its cells. The kit's own spacing pads every cell by 8 and gives each
// row 32 px with a divider above it; a screen that gives a table its own spacing hands it in place.
struct TableSpacing {
    // Between the contents of neighbouring columns.
    int columnGap = 16;
    // Before the first column's content and after the last one's.
    int edge = 8;
    // Each row's height, its divider included.
    int rowHeight = 32;
    // The header row's height; 0 for the kit's, a caps line and 14.
    int headerHeight = 0;
    // A line between rows, and under the header.
    bool dividers = true;

    // A grid: contents `columnGap` apart with nothing at the edges, each row a callout line and
    // `rowGap` high (the header a caps line and `rowGap`), and no lines.
    static TableSpacing grid(int columnGap, int rowGap);

    // The room before and after the content of `column`, one of `columns`.
    int leading(int column) const { return column == 0 ? edge : columnGap / 2; }
    int trailing(int column, int columns) const {
        return column == columns - 1 ? edge : columnGap - columnGap / 2;
    }
};

} // namespace lumo
