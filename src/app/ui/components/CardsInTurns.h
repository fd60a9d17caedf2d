#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>

namespace lumo {

// Makes a long list of cards a few per turn of the event loop, starting on the turn after the call,
// so showing the step never holds the window up while dozens of cards below the fold are made and
// laid out. The holder stays hidden until its first cards are made. Stops when `holder` goes.
struct CardsInTurns {
    CardsInTurns() = delete;

    static constexpr std::size_t perTurn = 4;

    // `make(index)` makes card `index` and adds it to the holder's layout.
    static void make(QWidget& holder, std::size_t count, std::function<void(std::size_t)> make);
};

} // namespace lumo
