/*
 * Sorts one country's keywords into four groups by verdict and supplies the wording around them.
 * The constructor does all the grouping and ordering once; the static helpers work only from their
 * arguments. Entries point at the caller's statuses and advice instead of copying them.
 */
#include "app/model/mainlanguage/WordPlan.h"

#include "app/model/PlaceNames.h"
#include "app/model/RankText.h"
#include "app/model/mainlanguage/KeywordPopularityOrder.h"

#include <algorithm>

namespace lumo {

WordPlan::WordPlan(const std::vector<KeywordStatus>& statuses, const std::map<int64_t, KeywordAdvice>& advice,
                   const std::string& country) {
    // The loop must go by reference: entries keep the address of each status, and a loop copy
    // would be gone after its turn.
    for (const KeywordStatus& status : statuses) {
        if (status.keyword.country != country || !status.keyword.active) continue;
        const auto found = advice.find(status.keyword.id);
        // A keyword without advice has no verdict to group it by, so it is left out of the plan.
        if (found == advice.end()) continue;
        const Entry entry{&status, &found->second};
        switch (found->second.verdict) {
        case KeywordAdvice::Verdict::keep:
            keep.push_back(entry);
            break;
        case KeywordAdvice::Verdict::replace:
            replace.push_back(entry);
            break;
        case KeywordAdvice::Verdict::watch:
            watch.push_back(entry);
            break;
        case KeywordAdvice::Verdict::try_:
            tryWords.push_back(entry);
            break;
        }
    }
    // Being stable, the sort leaves keywords with equal ranks, and all unranked ones, in the order
    // of the statuses.
    std::ranges::stable_sort(
        keep, [](const Entry& a, const Entry& b) { return rankKey(*a.status) < rankKey(*b.status); });
    using Order = KeywordPopularityOrder;
    const auto statusOf = [](const Entry& entry) -> const KeywordStatus& { return *entry.status; };
    Order::sort(replace, Order::Direction::leastSearchedFirst, statusOf);
    Order::sort(watch, Order::Direction::mostSearchedFirst, statusOf);
    Order::sort(tryWords, Order::Direction::mostSearchedFirst, statusOf);
}

int64_t WordPlan::rankKey(const KeywordStatus& status) {
    // 999 is a sort key only, placing keywords without a check or without a rank behind the ranked
    // ones.
    return status.latest() && status.latest()->rank ? *status.latest()->rank : 999;
}

std::string WordPlan::chipRank(const KeywordStatus& status) {
    // A keyword never checked and one checked without a rank give the same text here.
    return RankText::of(status.latest() ? status.latest()->rank : std::nullopt);
}

std::string WordPlan::title(const std::string& country) {
    return "What the agent may change in " + PlaceNames::countryName(country);
}

std::string WordPlan::explanation(bool anyToReplace) {
    if (anyToReplace)
        return "Green words stay. The agent may swap red words, and add blue ones in their room.";
    return "Green words stay. Nothing is marked to replace yet: Lumo decides after " +
           std::to_string(KeywordAdvice::minChecks) + " weekly checks over " +
           std::to_string(KeywordAdvice::minWeeks) + "+ weeks.";
}

std::string WordPlan::moreText(size_t entries) {
    // 19 entries give "and 3 more", 16 give nothing. Comparing first also keeps the unsigned
    // subtraction from wrapping round.
    return entries > shownChips ? "and " + std::to_string(entries - shownChips) + " more" : "";
}

} // namespace lumo
