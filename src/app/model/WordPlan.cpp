/*
 * Sorts the active keywords of one country into four lists by the verdict of their advice, and
 * builds the texts that go with them. The constructor fills the lists and then orders each one,
 * using the same popularity and rank lookups that are offered as functions. The lists refer to the
 * caller's data and do not copy it.
 */
#include "app/model/WordPlan.h"

#include "app/model/PlaceNames.h"
#include "app/model/RankText.h"

#include <algorithm>

namespace lumo {

WordPlan::WordPlan(const std::vector<KeywordStatus>& statuses, const std::map<int64_t, KeywordAdvice>& advice,
                   const std::string& country) {
    for (const KeywordStatus& status : statuses) {
        if (status.keyword.country != country || !status.keyword.active) continue;
        const auto found = advice.find(status.keyword.id);
        // A keyword without advice appears in none of the lists.
        if (found == advice.end()) continue;
        // The entry takes the addresses of the status and the advice, so the vector and the map
        // given must outlive the plan, and the vector must not reallocate.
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
    const auto byPopularity = [](bool mostFirst) {
        // Strict comparisons give equal entries no order, which sorting requires; the stable sort
        // then leaves them in the order of the statuses.
        return [mostFirst](const Entry& a, const Entry& b) {
            const int64_t left = popularity(*a.status);
            const int64_t right = popularity(*b.status);
            return mostFirst ? left > right : left < right;
        };
    };
    std::ranges::stable_sort(
        keep, [](const Entry& a, const Entry& b) { return rankKey(*a.status) < rankKey(*b.status); });
    // Words to replace start with the least popular, while the watch and try lists start with the
    // most popular.
    std::ranges::stable_sort(replace, byPopularity(false));
    std::ranges::stable_sort(watch, byPopularity(true));
    std::ranges::stable_sort(tryWords, byPopularity(true));
}

int64_t WordPlan::popularity(const KeywordStatus& status) {
    // Apple's figure wins whenever there is one, even if it is 0. The latest check is only the
    // fallback, and a keyword with neither counts as 0.
    if (status.apple && status.apple->popularity) return *status.apple->popularity;
    return status.latest() ? status.latest()->popularity : 0;
}

int64_t WordPlan::rankKey(const KeywordStatus& status) {
    // The 999 is for sorting only and puts keywords without a check or a rank behind ranks 1 to
    // 998. It is not shown, as chipRank() passes on the missing rank itself.
    return status.latest() && status.latest()->rank ? *status.latest()->rank : 999;
}

std::string WordPlan::chipRank(const KeywordStatus& status) {
    return RankText::of(status.latest() ? status.latest()->rank : std::nullopt);
}

std::string WordPlan::title(const std::string& country) {
    return "What the agent may change in " + PlaceNames::countryName(country);
}

std::string WordPlan::explanation(bool anyToReplace) {
    if (anyToReplace)
        return "Green words stay. The agent may swap red words, and add blue ones in their room.";
    // The numbers come from the KeywordAdvice constants, so the sentence follows when they change.
    return "Green words stay. Nothing is marked to replace yet: Lumo decides after " +
           std::to_string(KeywordAdvice::minChecks) + " weekly checks over " +
           std::to_string(KeywordAdvice::minWeeks) + "+ weeks.";
}

std::string WordPlan::moreText(size_t entries) {
    // Three entries beyond shownChips give "and 3 more"; exactly shownChips gives an empty text.
    // The comparison also keeps the unsigned subtraction from wrapping round.
    return entries > shownChips ? "and " + std::to_string(entries - shownChips) + " more" : "";
}

} // namespace lumo
