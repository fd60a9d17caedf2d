/*
 * Turns a release's rank moves into the wording that frames the next listing. The count of kept
 * keywords is worked out apart from the sentence, so the headline takes it as a plain number.
 */
#include "app/model/mainlanguage/LastReviewTexts.h"

#include "app/model/PlaceNames.h"
#include "base/Text.h"

#include <cctype>

namespace lumo {

// Only the move's country is lowercased, so homeCountry must already be lower case to match. Rank
// 50 still counts; a move without a later rank doesn't.
int64_t LastReviewTexts::keptCount(const RankImpact& impact, const std::string& homeCountry) {
    int64_t kept = 0;
    for (const RankImpact::Move& move : impact.moves) {
        const auto kind = move.kind();
        if (Text::lowercased(move.country) == homeCountry && move.after && *move.after <= 50 &&
            kind != RankImpact::Move::Kind::down && kind != RankImpact::Move::Kind::lost)
            ++kept;
    }
    return kept;
}

std::string LastReviewTexts::headline(const std::optional<std::string>& widestFall, int64_t kept,
                                      const std::string& homeCountry) {
    const std::string task = kept < 1
                                 ? "find words the app can rank for"
                                 : "keep the " + std::to_string(kept) + " keyword" + (kept == 1 ? "" : "s") +
                                       " ranking in the top 50 in " + PlaceNames::countryName(homeCountry);
    if (widestFall) return "Win back “" + *widestFall + "” and " + task + ".";
    // The task is written in lower case to follow "and", so it needs a capital when it opens the
    // sentence.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(task[0]))) + task.substr(1) + ".";
}

std::string LastReviewTexts::caption(const std::string& version) {
    return "From the " + version + " review";
}

} // namespace lumo
