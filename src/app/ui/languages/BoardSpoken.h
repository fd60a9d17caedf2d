#pragma once

#include "app/ui/languages/BoardScene.h"
#include "research/KeywordAdvice.h"

#include <QAccessible>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace lumo {

// What the keyword board's parts say: the tooltips the pointer shows and what a screen reader
// hears of each part the keyboard reaches. The board is a table: the country headers head its
// columns, the rows' labels its rows, and each square is a button (a cell with no keyword there is
// only a cell).
struct BoardSpoken {
    BoardSpoken() = delete;

    static QString tooltip(const BoardScene& scene, const BoardHit& hit,
                           const std::map<int64_t, KeywordAdvice>& advice);
    static QString name(const BoardScene& scene, const BoardHit& hit);
    static QString value(const BoardScene& scene, const BoardHit& hit);
    static std::optional<bool> selected(const BoardScene& scene, const BoardHit& hit,
                                        std::optional<int64_t> selectedID);
    static QAccessible::Role role(const BoardScene& scene, const BoardHit& hit);
    static bool pressable(const BoardScene& scene, const BoardHit& hit);
    // Where a part stands in the table: row -1 holds the headers, column -1 the rows' labels; none
    // for the reset link and the footers.
    static std::optional<std::pair<int, int>> cell(const BoardHit& hit);
};

} // namespace lumo
