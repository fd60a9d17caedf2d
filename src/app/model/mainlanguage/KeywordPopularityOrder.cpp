/*
 * Sorts keyword-and-advice pairs by handing the header's template each pair's status half.
 */
#include "app/model/mainlanguage/KeywordPopularityOrder.h"

namespace lumo {

void KeywordPopularityOrder::sort(std::vector<Pair>& pairs, Direction direction) {
    sort(pairs, direction, [](const Pair& pair) -> const KeywordStatus& { return pair.first; });
}

} // namespace lumo
