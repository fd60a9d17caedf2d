#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>

namespace lumo {

// Makes a long list of cards a few per turn of the event loop, starting on the turn after the call,
// so showing the step never holds the window up while dozens of cards below the fold are made and
// laid out. Stops when `owner` goes.
struct CardsInTurns {
    CardsInTurns() = delete;

    static constexpr std::size_t perTurn = 4;

    // `make(index)` makes card `index` and adds it where it belongs.
    static void make(QWidget& owner, std::size_t count, std::function<void(std::size_t)> make,
                     std::size_t from = 0);
};

} // namespace lumo
