#include "research/KeywordAdvice.h"

#include "asc/ListingLimits.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "research/Auditor.h"
#include "research/LocalWords.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using Verdict = KeywordAdvice::Verdict;
using Kind = KeywordTrend::Kind;

std::string weeksText(int64_t weeks) {
    return NumberText::integer(weeks) + " week" + (weeks == 1 ? "" : "s");
}

// "across 3 checks" within a week, else "for 2 weeks".
std::string span(const KeywordTrend& trend) {
    return trend.weeks < 1 ? "across " + NumberText::integer(trend.checks) + " checks" : "for " + weeksText(trend.weeks);
}

// "3 checks" within a week, else "3 checks over 2 weeks".
std::string span2(const KeywordTrend& trend) {
    const std::string checks = NumberText::integer(trend.checks) + " checks";
    return trend.weeks < 1 ? checks : checks + " over " + weeksText(trend.weeks);
}

struct Facts {
    bool young = true; // too few checks, or too short a span, for a lasting verdict
    bool hard = false; // the top 10 are strong apps
    bool topTen = false;
    int64_t popularity = 0;
    std::string searched; // "people search it (popularity N)"
};

Facts factsOf(const std::vector<KeywordCheck>& checks, int64_t popularity) {
    Facts facts;
    facts.popularity = popularity;
    facts.searched = "people search it (popularity " + NumberText::integer(popularity) + ")";
    if (checks.empty()) return facts;
    const KeywordCheck& latest = checks.front();
    facts.young = checks.size() < static_cast<std::size_t>(KeywordAdvice::minChecks) ||
                  KeywordTrend::weeksBetween(checks.back(), latest) < KeywordAdvice::minWeeks;
    facts.hard = latest.difficulty >= KeywordAdvice::hardDifficulty;
    facts.topTen = latest.rank && *latest.rank <= 10;
    return facts;
}

std::pair<Verdict, std::string> slippingAdvice(const KeywordTrend& trend, const Facts& facts) {
    const std::string moved = "Slipped " + NumberText::integer(trend.by) + " places to #" + NumberText::integer(trend.rank);
    if (facts.popularity < KeywordAdvice::popularityFloor && !facts.young && trend.rank > 50)
        return {Verdict::replace, moved + " and few people search it."};
    return {Verdict::watch, moved + " since the previous check. One more check will show if it's a trend."};
}

std::pair<Verdict, std::string> steadyAdvice(const KeywordTrend& trend, const Facts& facts) {
    const std::string rank = NumberText::integer(trend.rank);
    if (trend.rank <= 50) return {Verdict::keep, "Holding at about #" + rank + " " + span(trend) + "."};
    const bool settled = trend.weeks >= KeywordAdvice::minWeeks && trend.checks >= KeywordAdvice::minChecks;
    if (!settled || facts.popularity >= KeywordAdvice::popularityFloor)
        return {Verdict::watch, "Holding around #" + rank + " " + span(trend) +
                                    "; it's outside the top 50, so it brings few visitors yet."};
    return {Verdict::replace, "Stuck around #" + rank + " " + span(trend) + " and few people search it."};
}

std::pair<Verdict, std::string> notRankedAdvice(const KeywordTrend& trend, const Facts& facts) {
    const std::string missing = "Not in the top 200 for " + span2(trend);
    if (trend.checks < KeywordAdvice::minChecks || trend.weeks < KeywordAdvice::minWeeks)
        return {Verdict::watch, missing + ". Lumo decides after " + NumberText::integer(KeywordAdvice::minChecks) +
                                    " checks over " + NumberText::integer(KeywordAdvice::minWeeks) + "+ weeks."};
    if (facts.popularity < KeywordAdvice::popularityFloor)
        return {Verdict::replace, missing + " and few people search it."};
    if (facts.hard)
        return {Verdict::replace, missing + ", and the top 10 are strong apps that are hard to pass."};
    return {Verdict::watch,
            missing + ", but " + facts.searched + ". Putting it in the name or subtitle helps most."};
}

std::pair<Verdict, std::string> trendAdvice(const KeywordTrend& trend, const Facts& facts) {
    switch (trend.kind) {
    case Kind::tooEarly:
        if (trend.checks == 0)
            return {Verdict::watch, "Not checked yet. Lumo checks it at the next weekly check."};
        return {Verdict::watch, "Only one check so far. A trend needs at least two weekly checks."};
    case Kind::new_:
        return {Verdict::keep,
                "Entered the results at #" + NumberText::integer(trend.rank) + " since the previous check."};
    case Kind::lost:
        return {Verdict::watch,
                "Was #" + NumberText::integer(trend.rank) +
                    ", not in the top 200 at the latest check. Watch the next check before replacing it."};
    case Kind::improving:
        return {Verdict::keep, "Rising: up " + NumberText::integer(trend.by) + " places to #" + NumberText::integer(trend.rank) +
                                   " since the previous check."};
    case Kind::slipping:
        return slippingAdvice(trend, facts);
    case Kind::steady:
        return steadyAdvice(trend, facts);
    case Kind::notRanked:
        return notRankedAdvice(trend, facts);
    }
    return {Verdict::watch, ""};
}

// The keyword field's words in order, each trimmed; a piece of only spaces stays as an empty word.
std::vector<std::string> keywordFieldWords(const std::string& field) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= field.size()) {
        const std::size_t comma = std::min(field.find(',', start), field.size());
        if (comma > start)
            words.push_back(Text::trimmed(std::string_view(field).substr(start, comma - start)));
        start = comma + 1;
    }
    return words;
}

bool hasVerdict(const std::map<int64_t, KeywordAdvice>& advice, int64_t keywordID, Verdict verdict) {
    const auto found = advice.find(keywordID);
    return found != advice.end() && found->second.verdict == verdict;
}

// Active, checked, not a field caption; least searched first, equal popularity by term.
std::vector<const KeywordStatus*> swapCandidates(const std::vector<KeywordStatus>& statuses) {
    std::vector<const KeywordStatus*> candidates;
    for (const KeywordStatus& status : statuses)
        if (status.keyword.active && status.latest() && !LocalWords::isFieldLabel(status.keyword.term))
            candidates.push_back(&status);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const KeywordStatus* a, const KeywordStatus* b) {
                         if (a->popularity() != b->popularity()) return a->popularity() < b->popularity();
                         return Text::precedes(a->keyword.term, b->keyword.term);
                     });
    return candidates;
}

} // namespace

std::string KeywordAdvice::verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::keep:
        return "keep";
    case Verdict::replace:
        return "replace";
    case Verdict::try_:
        return "try";
    case Verdict::watch:
        return "watch";
    }
    return {};
}

std::optional<KeywordAdvice::Verdict> KeywordAdvice::verdictFromText(std::string_view text) {
    for (const Verdict verdict : {Verdict::keep, Verdict::replace, Verdict::try_, Verdict::watch})
        if (verdictText(verdict) == text) return verdict;
    return std::nullopt;
}

nlohmann::json KeywordAdvice::verdictToJSON(Verdict verdict) {
    return verdictText(verdict);
}

KeywordAdvice::Verdict KeywordAdvice::verdictFromJSON(const nlohmann::json& json) {
    const auto verdict = json.is_string() ? verdictFromText(json.get<std::string>()) : std::nullopt;
    if (!verdict)
        throw LumoError::badData("The keyword verdict " + json.dump() +
                                 " isn't one of keep, replace, try or watch. Check the data that was read.");
    return *verdict;
}

KeywordAdvice KeywordAdvice::make(const std::vector<KeywordCheck>& checks, int64_t popularity,
                                  std::optional<bool> usesWords) {
    const KeywordTrend trend = KeywordTrend::of(checks);
    const Facts facts = factsOf(checks, popularity);
    if (usesWords == false && popularity >= popularityFloor && !facts.topTen)
        return {Verdict::try_, trend,
                "Worth trying: " + facts.searched + " and your listing doesn't use these words yet."};
    auto [verdict, reason] = trendAdvice(trend, facts);
    return {verdict, trend, std::move(reason)};
}

std::optional<CountryKeywordSuggestion> KeywordAdvice::swap(const std::vector<KeywordStatus>& statuses,
                                                            const std::map<int64_t, KeywordAdvice>& advice,
                                                            const std::optional<ListingText>& listing) {
    if (!listing || !listing->keywords) return std::nullopt;
    const std::vector<std::string> words = keywordFieldWords(*listing->keywords);
    std::vector<std::string> shown;
    for (const auto& text : {listing->name, listing->subtitle})
        if (text) shown.push_back(*text);
    const std::string nameText = Text::joined(shown, " ");
    const std::string listingText = nameText + " " + Text::joined(words, " ");

    const std::vector<const KeywordStatus*> candidates = swapCandidates(statuses);
    for (const KeywordStatus* out : candidates) {
        if (!hasVerdict(advice, out->keyword.id, Verdict::replace)) continue;
        const std::string outKey = TextMatch::fold(out->keyword.term);
        const auto place = std::find_if(words.begin(), words.end(), [&](const std::string& word) {
            return TextMatch::fold(word) == outKey;
        });
        if (place == words.end() || Auditor::textUses(nameText, out->keyword.term)) continue;
        for (auto in = candidates.rbegin(); in != candidates.rend(); ++in) {
            const KeywordStatus& candidate = **in;
            if (!hasVerdict(advice, candidate.keyword.id, Verdict::try_) ||
                candidate.keyword.country != out->keyword.country ||
                Auditor::textUses(listingText, candidate.keyword.term))
                continue;
            std::vector<std::string> field = words;
            field[static_cast<std::size_t>(place - words.begin())] = candidate.keyword.term;
            if (Text::graphemeCount(Text::joined(field, ",")) > ListingLimits::keywords) continue;
            return CountryKeywordSuggestion{*out, candidate, advice.at(out->keyword.id).reason,
                                            advice.at(candidate.keyword.id).reason};
        }
    }
    return std::nullopt;
}

} // namespace lumo
