/*
 * Turns one part of the keyword board, given as a hit, into the words, state, role and table
 * position that tooltips and screen readers need. Nothing is kept between calls: each function
 * looks at the hit's kind and uses its row, column or footer number to index the scene. The hit
 * must therefore belong to the scene it is passed with, as those numbers are not checked here.
 * KeywordBoardView calls these functions with its own scene from its tooltip and action methods.
 */
#include "app/ui/languages/BoardSpoken.h"

#include "app/ui/languages/BoardPainter.h"

#include <QObject>

namespace lumo {

namespace {

QString boardSpokenText(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives text only for the column the board is sorted by. With the sort key "search" ascending, the
// search header says "sorted ascending" and a country header gets an empty string.
QString boardSortState(const BoardScene& scene, const std::string& key) {
    if (scene.sort.key != key) return {};
    return scene.sort.ascending ? QObject::tr("sorted ascending") : QObject::tr("sorted descending");
}

} // namespace

QString BoardSpoken::tooltip(const BoardScene& scene, const BoardHit& hit,
                             const std::map<int64_t, KeywordAdvice>& advice) {
    switch (hit.kind) {
    case BoardHit::Kind::cell:
        // A badge and the square it sits in share the cell kind, and only this flag tells them
        // apart, so it is tested before the square's own tooltip.
        if (hit.badge) return boardSpokenText(scene.looks[hit.row][hit.column].badgeTooltip);
        return boardSpokenText(BoardCellLook::tooltip(scene.statusAt(hit.row, hit.column), advice));
    case BoardHit::Kind::reset:
        return QObject::tr("Back to the default: %1").arg(QObject::tr("Most searched first"));
    case BoardHit::Kind::label:
        return boardSpokenText(scene.labels[hit.row].tooltip);
    case BoardHit::Kind::countryHeader: {
        const std::string& column = scene.columns[hit.column];
        // The two lookups can miss separately: a country scored for the first time has a score but
        // no previous one. A miss goes on as nullopt, so it is not taken for a score of 0.
        auto score = scene.scores.find(column);
        auto previous = scene.previousScores.find(column);
        return boardSpokenText(KeywordBoard::headerTooltip(
            scene.columnNames[hit.column].toStdString(),
            score == scene.scores.end() ? std::nullopt : std::optional(score->second),
            previous == scene.previousScores.end() ? std::nullopt : std::optional(previous->second)));
    }
    case BoardHit::Kind::footer:
        return boardSpokenText(scene.board.footers[hit.footer].tooltip);
    default:
        return {};
    }
}

QString BoardSpoken::name(const BoardScene& scene, const BoardHit& hit) {
    switch (hit.kind) {
    case BoardHit::Kind::searchHeader:
        return QObject::tr("Search");
    case BoardHit::Kind::reset:
        return BoardPainter::resetText();
    case BoardHit::Kind::countryHeader:
        return QObject::tr("%1, sort by rank").arg(scene.columnNames[hit.column]);
    case BoardHit::Kind::label:
        return boardSpokenText(scene.labels[hit.row].title);
    case BoardHit::Kind::cell: {
        const BoardCellLook& look = scene.looks[hit.row][hit.column];
        // Row title and country go into a single arg call, so a title that itself holds "%2" is
        // not filled in a second time.
        if (!look.enabled)
            return QObject::tr("%1, %2: not tracked in this country")
                .arg(boardSpokenText(scene.labels[hit.row].title), scene.columnNames[hit.column]);
        return boardSpokenText(BoardCellLook::spokenName(scene.labels[hit.row].title, scene.columnNames[hit.column].toStdString(),
                                            look));
    }
    case BoardHit::Kind::footer:
        return boardSpokenText(scene.board.footers[hit.footer].label);
    default:
        return {};
    }
}

QString BoardSpoken::value(const BoardScene& scene, const BoardHit& hit) {
    if (hit.kind == BoardHit::Kind::searchHeader) return boardSortState(scene, "search");
    if (hit.kind == BoardHit::Kind::countryHeader) return boardSortState(scene, scene.columns[hit.column]);
    return {};
}

// No value means that the part cannot be selected at all, while false means that it could be but
// is not. For a header, selected means that the board is sorted by it.
std::optional<bool> BoardSpoken::selected(const BoardScene& scene, const BoardHit& hit,
                                          std::optional<int64_t> selectedID) {
    switch (hit.kind) {
    case BoardHit::Kind::searchHeader:
        return scene.sort.key == "search";
    case BoardHit::Kind::countryHeader:
        return scene.sort.key == scene.columns[hit.column];
    case BoardHit::Kind::cell: {
        const KeywordStatus* status = scene.statusAt(hit.row, hit.column);
        if (status == nullptr) return std::nullopt;
        // An empty selectedID equals no id, so with nothing selected a square with keyword 7 gives
        // false, not an empty answer.
        return selectedID == status->keyword.id;
    }
    default:
        return std::nullopt;
    }
}

QAccessible::Role BoardSpoken::role(const BoardScene& scene, const BoardHit& hit) {
    switch (hit.kind) {
    case BoardHit::Kind::searchHeader:
    case BoardHit::Kind::countryHeader:
        return QAccessible::ColumnHeader;
    case BoardHit::Kind::label:
        return QAccessible::RowHeader;
    case BoardHit::Kind::cell:
        // Uses the same enabled flag as pressable, so a square announced as a button is also one
        // that can be pressed.
        return scene.looks[hit.row][hit.column].enabled ? QAccessible::Button : QAccessible::Cell;
    default:
        return QAccessible::Button;
    }
}

bool BoardSpoken::pressable(const BoardScene& scene, const BoardHit& hit) {
    if (hit.kind == BoardHit::Kind::label) return false;
    return hit.kind != BoardHit::Kind::cell || scene.looks[hit.row][hit.column].enabled;
}

std::optional<std::pair<int, int>> BoardSpoken::cell(const BoardHit& hit) {
    switch (hit.kind) {
    case BoardHit::Kind::searchHeader:
        // The search header stands above the labels' column and in the headers' row, so it takes
        // the corner of both.
        return std::pair{-1, -1};
    case BoardHit::Kind::countryHeader:
        return std::pair{-1, static_cast<int>(hit.column)};
    case BoardHit::Kind::label:
        return std::pair{static_cast<int>(hit.row), -1};
    case BoardHit::Kind::cell:
        // Positions count the rows and columns as shown: the first country of the third shown row
        // is {2, 0}.
        return std::pair{static_cast<int>(hit.row), static_cast<int>(hit.column)};
    default:
        return std::nullopt;
    }
}

} // namespace lumo
