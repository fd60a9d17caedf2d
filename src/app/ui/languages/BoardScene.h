#pragma once

#include "app/model/BoardCellLook.h"
#include "app/model/KeywordBoard.h"
#include "app/model/languages/BoardLayout.h"

#include <QRect>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What a point of the keyword board hits, for clicks, hover and tooltips.
struct BoardHit {
    enum class Kind { none, cell, label, countryHeader, searchHeader, reset, footer };
    Kind kind = Kind::none;
    std::size_t row = 0;    // index into the shown rows
    std::size_t column = 0; // index into the columns
    std::size_t footer = 0;
    bool badge = false; // on a square's movement badge, which has its own tooltip

    // The same square, header, label or footer, badge or not.
    bool sameSpot(const BoardHit& other) const {
        return kind == other.kind && row == other.row && column == other.column && footer == other.footer;
    }
};

// One thing the board draws, where it draws it.
struct BoardPlaced {
    QRect rect;
    BoardHit hit;
};

// Everything the keyword board shows and where, kept between paints: the rows and scores per model
// change, the looks per change of rows, sort or filters, the places per change of width.
struct BoardScene {
    static constexpr int headerHeight = 34;
    static constexpr int rowHeight = 38;
    static constexpr int gap = 4;
    static constexpr int footerHeight = 37; // a divider and a 9-point-padded line
    static constexpr int fade = 28;
    static constexpr int emptyNoteHeight = 44; // "No keywords yet." below the header row, never over it
    static constexpr int columnWidth = static_cast<int>(BoardLayout::columnWidth);
    static constexpr int squareWidth = static_cast<int>(BoardLayout::squareWidth);
    static constexpr int inset = static_cast<int>(BoardLayout::inset);
    static constexpr int blockGap = static_cast<int>(BoardLayout::blockGap);
    static constexpr int sidewaysSpace = 24; // after the last country, in the scrolling arrangement

    // Kept per model change.
    std::shared_ptr<const std::vector<BoardRow>> rows = std::make_shared<const std::vector<BoardRow>>();
    std::vector<std::string> columns;
    std::vector<QString> columnNames;
    std::map<std::string, int64_t> scores;
    std::map<std::string, int64_t> previousScores;
    TableSort sort;
    // Kept per change of the rows, sort or filters.
    KeywordBoard board;
    std::vector<BoardRowLabel> labels;
    std::vector<std::vector<BoardCellLook>> looks; // by shown row, then column
    // Kept per change of width or scroll.
    BoardLayout layout;
    std::vector<BoardPlaced> placed;
    // What the keyboard steps through: the reset link, the grid (its headers, the rows' labels and
    // every square, those scrolled out of view included), then the footers.
    std::vector<BoardPlaced> actions;
    QRect scrollClip;
    QRect emptyNote;
    int gridBottom = 0;    // where the footers start once the board has its full height
    int scrollBarTop = 0;  // under the last row, in the scrolling arrangement
    int footerTop = 0;     // where the footers stand now, riding the bottom edge while it moves

    // The square's status; null for a row with no keyword in that country.
    const KeywordStatus* statusAt(std::size_t shownRow, std::size_t column) const;
    // The looks and labels of the shown rows, after the board changed.
    void describeRows();
    // The height of everything for a width, footers included.
    int contentHeight(int width, int scrollBarHeight) const;
    // Places everything for `width`, the countries scrolled sideways by `scrolled`, with the footers
    // riding an edge at `bottom` (none: under the grid).
    void place(int width, int scrolled, int scrollBarHeight, std::optional<int> bottom);
    // Moves the footers to ride an edge at `bottom` (none: under the grid), leaving the rest.
    void placeFooters(int width, std::optional<int> bottom);
    // What a point hits, and the area it hits: a square's badge is an area of its own.
    std::optional<BoardPlaced> placedAt(QPoint point) const;
    // Where a placed square stands; empty when it isn't placed (scrolled away).
    QRect squareRect(std::size_t shownRow, std::size_t column) const;
    // The badge's text with a little room around it; empty for a square without a badge.
    QRect badgeBox(const QRect& square, const BoardCellLook& look) const;
    // Squares and country headers of the scrolling arrangement are cut to the scrolled part.
    bool clipped(const BoardHit& hit) const;

private:
    void placeGrid(int x, int y, int labelWidth, std::size_t firstRow, std::size_t rowCount, bool withLabels,
                   bool withCells, int& bottom);
    void placeSearchHeader(const QRect& cell);
    void collectActions();
};

} // namespace lumo
