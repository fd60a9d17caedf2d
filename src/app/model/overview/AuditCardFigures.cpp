/*
 * Turns audit results into finished texts, colours and short lists, so that the card has nothing
 * left to compute. The main function sets the overall score, then walks the countries from the
 * weakest up, pairs each with its counterpart in the drafts audit and builds its tile and detail.
 * The remaining public functions supply the wording and colours used on the way, or decide how
 * many tiles and which country to show. Country order is fixed here, and the choice of the default
 * country relies on it.
 */
#include "app/model/overview/AuditCardFigures.h"

#include "app/model/RankTone.h"
#include "base/Text.h"
#include "store/Catalog.h"

#include <algorithm>

namespace lumo {

namespace {

// No drafts score and an equal score both mean nothing to show. A score of 50 that drafts would
// raise to 57 gives "→ 57" in the good colour.
std::optional<AuditCardFigures::Change> auditChange(int64_t now, std::optional<int64_t> withDrafts) {
    if (!withDrafts || *withDrafts == now) return std::nullopt;
    return AuditCardFigures::Change{"→ " + std::to_string(*withDrafts),
                                    AuditCardFigures::changeColor(now, *withDrafts)};
}

std::vector<AuditCardFigures::FixLine> auditFixLines(const std::vector<CountryAudit::Fix>& fixes) {
    std::vector<AuditCardFigures::FixLine> lines;
    // Fixes keep the audit's order and are numbered from 1, stopping at the limit or at the end of
    // a shorter list.
    for (std::size_t i = 0; i < std::min(fixes.size(), AuditCardFigures::fixLimit); ++i) {
        const auto& fix = fixes[i];
        lines.push_back({std::to_string(i + 1), fix.text,
                         fix.gain > 0 ? std::optional("+" + std::to_string(fix.gain)) : std::nullopt});
    }
    return lines;
}

std::string auditFiguresLine(const CountryAudit& audit) {
    return "rank " + std::to_string(audit.rank) + " · covered " + std::to_string(audit.coverage) +
           " · beatable " + std::to_string(audit.beatable) + " · " + std::to_string(audit.freeCharacters) +
           " keyword characters free";
}

// A null draft means the drafts audit has no entry for this country; the tile then shows no score
// change and no draft fixes.
AuditCardFigures::Country auditCountry(const CountryAudit& audit, const CountryAudit* draft) {
    AuditCardFigures::Country country;
    country.code = audit.country;
    country.tag = Text::uppercased(audit.country);
    country.name = AuditCardFigures::countryName(audit.country);
    country.usesFallback = audit.usesFallback;
    country.score = audit.score;
    country.tone = scoreTone(audit.score);
    country.withDrafts = auditChange(audit.score, draft ? std::optional(draft->score) : std::nullopt);
    country.subScores = {{{"Rank", audit.rank}, {"Covered", audit.coverage}, {"Beatable", audit.beatable}}};
    // The emptiness check must come first, as front() on an empty list is undefined.
    country.tooltip = audit.fixes.empty() ? "Nothing obvious to fix" : audit.fixes.front().text;
    country.figures = auditFiguresLine(audit);
    if (audit.usesFallback)
        country.fallback = "This store shows your " + AuditCardFigures::languageName(audit.locale) +
                           " listing: it has no listing in a language people there read.";
    country.fixes = auditFixLines(audit.fixes);
    if (draft && draft->fixes != audit.fixes) country.draftFixes = auditFixLines(draft->fixes);
    for (std::size_t i = 0; i < std::min(audit.gaps.size(), AuditCardFigures::gapLimit); ++i) {
        const auto& gap = audit.gaps[i];
        // The meaning, when there is one, stands in place of the term itself, followed by the
        // popularity.
        country.gaps.push_back(gap.meaning.value_or(gap.term) + " · " + std::to_string(gap.popularity));
    }
    for (std::size_t i = 0; i < std::min(audit.outranked.size(), AuditCardFigures::aheadLimit); ++i) {
        const auto& entry = audit.outranked[i];
        std::string leaders;
        // Joins the names with a comma before each one but the first; no leaders leaves an empty
        // text.
        for (const std::string& leader : entry.leaders)
            leaders += (leaders.empty() ? "" : ", ") + leader;
        country.ahead.push_back({entry.term, AuditCardFigures::rankText(entry.rank),
                                 AuditCardFigures::rankColor(entry.rank), leaders});
    }
    return country;
}

} // namespace

AuditCardFigures AuditCardFigures::of(const AuditSummary& audit, const std::optional<AuditSummary>& drafts) {
    AuditCardFigures figures;
    figures.score = audit.score;
    if (audit.score) {
        // The lumo:: prefix is needed because the member scoreTone hides the free function of that
        // name here.
        figures.scoreTone = lumo::scoreTone(*audit.score);
        // A change needs a score on both sides. The added words belong to the overall figure only;
        // country tiles keep the bare arrow and number.
        if (drafts && drafts->score) {
            figures.withDrafts = auditChange(*audit.score, drafts->score);
            if (figures.withDrafts) figures.withDrafts->text += " with your drafts";
        }
    }
    for (const CountryAudit& country : audit.weakestFirst()) {
        const CountryAudit* draft = nullptr;
        if (drafts) {
            // Countries are paired by code, not by position, since the two audits needn't list
            // them in the same order. The pointer is used only within this turn of the loop.
            const auto found = std::ranges::find(drafts->countries, country.country, &CountryAudit::country);
            if (found != drafts->countries.end()) draft = &*found;
        }
        figures.countries.push_back(auditCountry(country, draft));
    }
    return figures;
}

ColorToken AuditCardFigures::changeColor(int64_t now, int64_t withDrafts) {
    // From 50, a drafts score of 52 is good, 48 is bad, and 49 or 51 stays neutral.
    const int64_t change = withDrafts - now;
    if (change >= 2) return ColorToken::goodText;
    if (change <= -2) return ColorToken::badText;
    return ColorToken::secondaryText;
}

std::string AuditCardFigures::rankText(std::optional<int64_t> rank) {
    return rank ? "you're #" + std::to_string(*rank) : "you're not in the results";
}

ColorToken AuditCardFigures::rankColor(std::optional<int64_t> rank) {
    return toneTextColor(toneOfRank(rank), ColorToken::badText);
}

std::string AuditCardFigures::countryName(const std::string& code) {
    if (const auto storefront = Catalog::storefront(code)) return storefront->name;
    return Text::uppercased(code);
}

std::string AuditCardFigures::languageName(const std::string& locale) {
    if (const auto listing = Catalog::locale(locale)) return listing->name;
    return locale;
}

std::size_t AuditCardFigures::visibleCount(std::size_t countries, bool showAll) {
    // 16 countries show in full, while 17 are cut to 12, so a cut hides at least five tiles and
    // never just one or two.
    return showAll || countries <= uncutLimit ? countries : cutCount;
}

std::optional<std::string> AuditCardFigures::showAllTitle(std::size_t countries, bool showAll) {
    if (countries <= uncutLimit) return std::nullopt;
    // The 12 in this title is cutCount written out, so the two have to change together.
    return showAll ? "Show the 12 that need the most work"
                   : "All " + std::to_string(countries) + " countries";
}

const AuditCardFigures::Country* AuditCardFigures::shown(const std::vector<Country>& countries,
                                                         const std::optional<std::string>& open) {
    if (countries.empty()) return nullptr;
    // An opened code that is no longer in the list falls through to the first country, which is
    // the weakest as long as the list keeps its order. The result points into the caller's vector.
    if (open) {
        const auto found = std::ranges::find(countries, *open, &Country::code);
        if (found != countries.end()) return &*found;
    }
    return &countries.front();
}

} // namespace lumo
