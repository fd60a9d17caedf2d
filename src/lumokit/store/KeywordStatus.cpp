#include "store/KeywordStatus.h"

namespace lumo {

KeywordStatus::Movement KeywordStatus::movement() const {
    using Kind = Movement::Kind;
    if (!latest()) return Movement::of(Kind::unchecked);
    if (!previous()) return Movement::of(Kind::firstCheck);
    const auto& now = latest()->rank;
    const auto& before = previous()->rank;
    if (!now && !before) return Movement::of(Kind::same);
    if (!before) return Movement::of(Kind::entered);
    if (!now) return Movement::of(Kind::dropped);
    if (*now == *before) return Movement::of(Kind::same);
    return Movement::moved(*before - *now);
}

int64_t KeywordStatus::popularity() const {
    if (hasApplePopularity()) return *apple->popularity;
    return latest() ? latest()->popularity : 0;
}

bool KeywordStatus::hasApplePopularity() const {
    return apple && apple->popularity;
}

} // namespace lumo
