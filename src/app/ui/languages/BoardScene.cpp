/*
 * Works out where everything on the keyword board stands and what a point on it hits.
 * describeRows() turns the shown rows into labels and looks; place() then lays out the grid,
 * collects the keyboard's actions and adds the footers, filling the placed list that BoardPainter
 * draws and placedAt() searches. Rows are addressed by their position in board.shown, so after the
 * rows, columns, sort or filters change, describeRows() and place() both have to run again before
 * painting or hit testing. placeFooters() can run alone afterwards, to move the footers without
 * laying out the grid anew.
 */
#include "app/ui/languages/BoardScene.h"

#include "app/ui/languages/BoardPainter.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"

#include <QFontMetrics>
#include <algorithm>

namespace lumo {

// Goes through board.shown to the row itself: with shown holding 4 and 2, shownRow 1 reads
// rows[2]. Neither index is checked, so both must be in range. The pointer leads into the rows and
// lasts only while they are kept.
const KeywordStatus* BoardScene::statusAt(std::size_t shownRow, std::size_t column) const {
    const BoardRow& row = (*rows)[board.shown[shownRow]];
    auto found = row.cells.find(columns[column]);
    return found == row.cells.end() ? nullptr : &found->second;
}

void BoardScene::describeRows() {
    labels.clear();
    looks.clear();
    for (std::size_t index : board.shown) {
        labels.push_back(BoardRowLabel::make((*rows)[index]));
        std::vector<BoardCellLook> row;
        // Makes a look for each column, also where the row has no keyword and the status is null,
        // so looks[row][column] exists for each placed square. The label was pushed just before,
        // which makes labels.size() - 1 the current shown row.
        for (std::size_t column = 0; column < columns.size(); ++column)
            row.push_back(BoardCellLook::make(statusAt(labels.size() - 1, column)));
        looks.push_back(std::move(row));
    }
}

int BoardScene::contentHeight(int width, int scrollBarHeight) const {
    // Uses a layout of its own for the width asked about, so a height can be measured without
    // disturbing what is placed.
    const BoardLayout shape = BoardLayout::make(width, columns.size(), board.shown.size());
    int height = 2 * inset + headerHeight + static_cast<int>(shape.rowsPerBlock) * (rowHeight + gap);
    if (shape.scrolling) height += scrollBarHeight;
    if (rows->empty()) height += emptyNoteHeight;
    return height + static_cast<int>(board.footers.size()) * footerHeight;
}

// Places one block: the header line, then up to rowCount rows from firstRow, each 42 below the
// last. The scrolling arrangement calls it twice, once for labels and once for squares; otherwise
// each block gets both at once.
void BoardScene::placeGrid(int x, int y, int labelWidth, std::size_t firstRow, std::size_t rowCount,
                           bool withLabels, bool withCells, int& bottom) {
    // Without labels, x is already the left edge of the first country.
    const int cellsX = withLabels ? x + labelWidth + gap : x;
    if (withLabels) placeSearchHeader(QRect(x, y, labelWidth, headerHeight));
    if (withCells) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            placed.push_back({QRect(cellsX + static_cast<int>(c) * columnWidth, y, squareWidth, headerHeight),
                              {BoardHit::Kind::countryHeader, 0, c}});
    }
    int rowY = y + headerHeight + gap;
    // The last block may run out of rows: with 8 shown, firstRow 5 and rowCount 5 it places rows
    // 5, 6 and 7.
    for (std::size_t r = firstRow; r < std::min(firstRow + rowCount, board.shown.size()); ++r) {
        if (withLabels) placed.push_back({QRect(x, rowY, labelWidth, rowHeight), {BoardHit::Kind::label, r}});
        if (withCells) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                placed.push_back({QRect(cellsX + static_cast<int>(c) * columnWidth, rowY, squareWidth, rowHeight),
                                  {BoardHit::Kind::cell, r, c}});
        }
        rowY += rowHeight + gap;
    }
    // Counts the full rowCount even for a short block, and takes the maximum, so side by side
    // blocks share one bottom.
    bottom = std::max(bottom, y + headerHeight + gap + static_cast<int>(rowCount) * (rowHeight + gap));
}

// The header's title and its reset link 6 points after it, each as tall as its text and standing on
// the cell's bottom, so their focus rings hug the words.
void BoardScene::placeSearchHeader(const QRect& cell) {
    const QFontMetrics titleMetrics(Theme::capsFont());
    const int title = SortHeader::titleWidth(BoardPainter::searchTitle());
    // Both areas end on this line though their fonts differ in height. In a cell from 0 to 33 it
    // is 32; a text 14 high gets an area from 17, 16 high, which ends at 32.
    const int bottom = cell.bottom() - 1;
    placed.push_back({QRect(cell.left(), bottom - titleMetrics.height() - 1, title + 2, titleMetrics.height() + 2),
                      {BoardHit::Kind::searchHeader}});
    // With the default sort there is nothing to reset, so the link is not placed and can't be
    // drawn, clicked or reached by keyboard.
    if (sort == KeywordBoard::defaultSort()) return;
    const QFontMetrics resetMetrics(Theme::font(TextStyle::caption));
    const int reset = resetMetrics.horizontalAdvance(BoardPainter::resetText());
    placed.push_back({QRect(cell.left() + title + 6, bottom - resetMetrics.height() - 1, reset + 2,
                            resetMetrics.height() + 2),
                      {BoardHit::Kind::reset}});
}

// Takes the actions from what is placed: the reset link, then the grid in reading order (its headers
// once, as every block repeats them; each row's label and squares), then the footers.
void BoardScene::collectActions() {
    actions.clear();
    // Finds the first placed item of a kind, which for repeated headers is the first block's.
    // Kinds without a column carry column 0.
    const auto first = [&](BoardHit::Kind kind, std::size_t column) {
        return std::find_if(placed.begin(), placed.end(), [&](const BoardPlaced& item) {
            return item.hit.kind == kind && item.hit.column == column;
        });
    };
    if (auto reset = first(BoardHit::Kind::reset, 0); reset != placed.end()) actions.push_back(*reset);
    if (auto search = first(BoardHit::Kind::searchHeader, 0); search != placed.end()) actions.push_back(*search);
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (auto header = first(BoardHit::Kind::countryHeader, column); header != placed.end())
            actions.push_back(*header);
    std::vector<BoardPlaced> rowsInOrder;
    for (const BoardPlaced& item : placed)
        if (item.hit.kind == BoardHit::Kind::label || item.hit.kind == BoardHit::Kind::cell) rowsInOrder.push_back(item);
    // A row's label comes first, then its squares left to right, row after row across the blocks.
    std::stable_sort(rowsInOrder.begin(), rowsInOrder.end(), [](const BoardPlaced& a, const BoardPlaced& b) {
        // A label counts as column -1, ahead of column 0. The cast to int is needed because
        // columns are unsigned.
        const int aColumn = a.hit.kind == BoardHit::Kind::label ? -1 : static_cast<int>(a.hit.column);
        const int bColumn = b.hit.kind == BoardHit::Kind::label ? -1 : static_cast<int>(b.hit.column);
        return a.hit.row != b.hit.row ? a.hit.row < b.hit.row : aColumn < bColumn;
    });
    actions.insert(actions.end(), rowsInOrder.begin(), rowsInOrder.end());
}

void BoardScene::place(int width, int scrolled, int scrollBarHeight, std::optional<int> bottomEdge) {
    layout = BoardLayout::make(width, columns.size(), board.shown.size());
    placed.clear();
    scrollClip = {};
    int bottom = inset;
    const int label = static_cast<int>(layout.labelWidth);
    if (layout.scrolling) {
        const int gridX = inset + label + gap;
        const int visible = std::max(0, width - inset - gridX);
        placeGrid(inset, inset, label, 0, board.shown.size(), true, false, bottom);
        // Items before this index are the search title, reset link and labels, which don't move
        // sideways; the countries' headers and squares follow.
        const std::size_t cellsFrom = placed.size();
        // The countries shift left by the scrolled distance, while their heights match the labels
        // placed above from the same y.
        placeGrid(gridX - scrolled, inset, label, 0, board.shown.size(), false, true, bottom);
        // Runs before the squares out of view are removed, so the keyboard can still step to them.
        collectActions();
        scrollClip = QRect(gridX, 0, visible, bottom);
        // Squares scrolled out of the visible part are neither drawn nor hit.
        std::erase_if(placed, [&, index = std::size_t{0}](const BoardPlaced& item) mutable {
            return index++ >= cellsFrom && !scrollClip.intersects(item.rect);
        });
        scrollBarTop = bottom;
        bottom += scrollBarHeight;
    } else {
        const int blockWidth = label + columnWidth * static_cast<int>(columns.size());
        for (std::size_t block = 0; block < layout.blocks; ++block) {
            const int x = inset + static_cast<int>(block) * (blockWidth + blockGap);
            placeGrid(x, inset, label, block * layout.rowsPerBlock, layout.rowsPerBlock, true, true, bottom);
        }
        collectActions();
    }
    emptyNote = {};
    if (rows->empty()) {
        emptyNote = QRect(inset, bottom, std::max(0, width - 2 * inset), emptyNoteHeight);
        bottom += emptyNoteHeight;
    }
    // Has to be set before placeFooters, which puts the footers here when no edge is given.
    gridBottom = bottom + inset;
    placeFooters(width, bottomEdge);
}

void BoardScene::placeFooters(int width, std::optional<int> bottomEdge) {
    // Old footers go first from both lists, since this also runs without place() and would
    // otherwise add them twice. Appending keeps them last in the keyboard's order.
    std::erase_if(placed, [](const BoardPlaced& item) { return item.hit.kind == BoardHit::Kind::footer; });
    std::erase_if(actions, [](const BoardPlaced& item) { return item.hit.kind == BoardHit::Kind::footer; });
    const int footers = static_cast<int>(board.footers.size()) * footerHeight;
    // With an edge at 500 and two footers of 37, they start at 426 and 463 and end on the edge.
    footerTop = bottomEdge ? *bottomEdge - footers : gridBottom;
    for (std::size_t f = 0; f < board.footers.size(); ++f) {
        placed.push_back({QRect(0, footerTop + static_cast<int>(f) * footerHeight, width, footerHeight),
                          {BoardHit::Kind::footer, 0, 0, f}});
        actions.push_back(placed.back());
    }
}

std::optional<BoardPlaced> BoardScene::placedAt(QPoint point) const {
    for (const BoardPlaced& item : placed) {
        if (!item.rect.contains(point)) continue;
        // Footers may cover part of the grid while they ride the edge. Grid items come earlier in
        // the list, so without this a covered square would take the footer's click.
        if (item.hit.kind != BoardHit::Kind::footer && point.y() >= footerTop) continue;
        if (item.hit.kind != BoardHit::Kind::cell) return item;
        const QRect badge = badgeBox(item.rect, looks[item.hit.row][item.hit.column]);
        if (!badge.contains(point)) return item;
        // Returns the badge's own area with the square's row and column, so sameSpot still matches
        // the square.
        BoardPlaced onBadge{badge, item.hit};
        onBadge.hit.badge = true;
        return onBadge;
    }
    return std::nullopt;
}

// Gives the whole square as placed, shifted by the scroll and not cut to scrollClip when only part
// of it is in view.
QRect BoardScene::squareRect(std::size_t shownRow, std::size_t column) const {
    for (const BoardPlaced& item : placed)
        if (item.hit.kind == BoardHit::Kind::cell && item.hit.row == shownRow && item.hit.column == column)
            return item.rect;
    return {};
}

QRect BoardScene::badgeBox(const QRect& square, const BoardCellLook& look) const {
    if (look.badge.empty()) return {};
    const QRect line = BoardPainter::cellLines(square, true).second;
    const int text = QFontMetrics(BoardPainter::badgeFont()).horizontalAdvance(QString::fromStdString(look.badge));
    // Leaves 3 pixels on each side: a text 20 wide gets a box 26 wide. The intersection keeps a
    // long badge from reaching into the next square.
    return QRect(line.center().x() - text / 2 - 3, line.top(), text + 6, line.height()).intersected(square);
}

bool BoardScene::clipped(const BoardHit& hit) const {
    return layout.scrolling && (hit.kind == BoardHit::Kind::cell || hit.kind == BoardHit::Kind::countryHeader);
}

} // namespace lumo
