/*
 * Calls a function for each index in batches, one batch per zero timer, each batch scheduling the
 * next.
 */
#include "app/ui/languages/CardsInTurns.h"

#include <QTimer>
#include <algorithm>

namespace lumo {

void CardsInTurns::make(QWidget& owner, std::size_t count, std::function<void(std::size_t)> make,
                        std::size_t from) {
    if (from >= count) return;
    QTimer::singleShot(0, &owner, [owner = &owner, count, make = std::move(make), from]() mutable {
        // With count 10 the turns make cards 0 to 3, 4 to 7, then 8 and 9; the next call starts at
        // 10 and returns.
        const std::size_t to = std::min(count, from + perTurn);
        for (std::size_t index = from; index < to; ++index)
            make(index);
        CardsInTurns::make(*owner, count, std::move(make), to);
    });
}

} // namespace lumo
