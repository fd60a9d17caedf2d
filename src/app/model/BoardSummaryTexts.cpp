/*
 * Builds the data and sentences of the per-country score summary and of the advice list, from maps
 * and vectors the caller passes in; nothing is kept between calls. countryRows keeps the order it
 * is handed, so countryOrder has to run first for the rows to come weakest first. Each finished
 * row carries all that spokenRow needs. The advice half works on pointers: keywordsIn picks
 * statuses by country and adviceGroups sorts such pointers by verdict, so the vector they point
 * into must outlive both results and stay unchanged.
 */
#include "app/model/BoardSummaryTexts.h"

#include "app/model/PlaceNames.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lumo {

std::vector<std::string> BoardSummaryTexts::countryOrder(const std::vector<std::string>& countries,
                                                         const std::map<std::string, int64_t>& scores) {
    // A country without a score counts as the largest int64, which puts it behind the scored ones:
    // with de 40, us unscored and fr 12 the order becomes fr, de, us.
    const auto scoreOf = [&](const std::string& country) {
        auto found = scores.find(country);
        return found == scores.end() ? std::numeric_limits<int64_t>::max() : found->second;
    };
    std::vector<std::string> ordered = countries;
    // The sort must be stable, or countries with equal scores, and all the unscored ones, could
    // swap places.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const std::string& a, const std::string& b) { return scoreOf(a) < scoreOf(b); });
    return ordered;
}

std::vector<BoardSummaryTexts::CountryRow>
BoardSummaryTexts::countryRows(const std::vector<std::string>& order,
                               const std::map<std::string, int64_t>& scores,
                               const std::map<std::string, int64_t>& previous) {
    std::vector<CountryRow> rows;
    rows.reserve(order.size());
    for (const std::string& code : order) {
        CountryRow row{code, PlaceNames::countryName(code), std::nullopt, std::nullopt};
        // A code missing from `scores` keeps both optionals empty, even when `previous` knows it.
        // With a score but no previous one, scoreChange returns none and only `change` stays
        // empty.
        if (auto score = scores.find(code); score != scores.end()) {
            row.score = score->second;
            auto then = previous.find(code);
            row.change = ComponentTexts::scoreChange(
                score->second, then == previous.end() ? std::nullopt : std::optional(then->second));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The change is spoken through its tooltip, since the short text is only an arrow and a number. A
// score of 72 after 69 adds "3 points up since the last weekly check (69 → 72)".
std::string BoardSummaryTexts::spokenRow(const CountryRow& row) {
    if (!row.score) return row.name + ", no words yet";
    std::string spoken = row.name + ", listing score " + std::to_string(*row.score);
    if (row.change) spoken += ", " + row.change->tooltip;
    return spoken;
}

std::string BoardSummaryTexts::note(bool hasPreviousScores) {
    if (!hasPreviousScores)
        return "Scores weigh each word by how often people search it. The change since the last check shows "
               "after "
               "the second weekly check. Countries without words need a localized listing first.";
    return "Scores weigh each word by how often people search it. ▲▼ is the change in points since the last "
           "weekly "
           "check; 0 means it held. Countries without words need a localized listing first.";
}

std::string BoardSummaryTexts::infoText() {
    return "Listing score per country, weakest first. Listing score (0–100, an estimate) sums up how "
           "findable your "
           "listing is in a country: 50% your ranks, 30% how many popular searches your words cover, 20% how "
           "beatable the apps above you are. Popular keywords count more. Green is 70+, amber 40–69, red "
           "under 40.";
}

std::vector<const KeywordStatus*> BoardSummaryTexts::keywordsIn(const std::vector<KeywordStatus>& statuses,
                                                                const std::vector<std::string>& countries) {
    // The set makes each lookup cheap and lets a country listed twice still yield its keywords
    // once.
    const std::set<std::string> listed(countries.begin(), countries.end());
    std::vector<const KeywordStatus*> kept;
    for (const KeywordStatus& status : statuses)
        if (listed.count(status.keyword.country)) kept.push_back(&status);
    return kept;
}

std::vector<BoardSummaryTexts::AdviceGroup>
BoardSummaryTexts::adviceGroups(const std::vector<const KeywordStatus*>& statuses,
                                const std::map<int64_t, KeywordAdvice>& advice, std::size_t limit) {
    using Verdict = KeywordAdvice::Verdict;
    std::vector<AdviceGroup> groups;
    // This list fixes the order of the groups; a verdict left out of it would never be shown.
    for (Verdict verdict : {Verdict::keep, Verdict::replace, Verdict::try_, Verdict::watch}) {
        AdviceGroup group{verdict, {}, 0};
        for (const KeywordStatus* status : statuses) {
            auto found = advice.find(status->keyword.id);
            if (found == advice.end() || found->second.verdict != verdict) continue;
            // Words past the limit are only counted: five matches with a limit of 3 give three
            // shown and `more` at 2.
            if (group.shown.size() < limit)
                group.shown.push_back(status);
            else
                ++group.more;
        }
        // A verdict without words gets no group. A limit of 0 therefore yields no groups at all,
        // whatever was counted in `more`.
        if (!group.shown.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace lumo
