// What the country audit card shows: order, tones, draft changes, the cut grid and the detail's caps.
#include "app/model/overview/AuditCardFigures.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Only country and score differ between audits. The other figures are fixed, so the line of
// figures can be compared word for word: rank 40, covered 55, beatable 60, 12 characters free.
CountryAudit auditOf(const std::string& country, int64_t score) {
    CountryAudit audit;
    audit.country = country;
    audit.locale = "en-US";
    audit.score = score;
    audit.rank = 40;
    audit.coverage = 55;
    audit.beatable = 60;
    audit.freeCharacters = 12;
    return audit;
}

// All fixes share one kind, as these tests look only at the text and the gain.
CountryAudit::Fix fixOf(const std::string& text, int64_t gain) {
    return {CountryAudit::Fix::Kind::addWord, text, gain};
}

TEST(AuditCardFigures, WeakestFirstWithEqualScoresByCodeAndScoreTones) {
    // The scores sit on the edges of the tones: 39 is bad, 40 and 69 are okay, 70 is good. France
    // comes before Germany in the input with the same 40, so only the tie-break by code can put
    // "de" first.
    AuditSummary audit{
        55, {auditOf("us", 70), auditOf("fr", 40), auditOf("de", 40), auditOf("jp", 39), auditOf("it", 69)}};
    const auto figures = AuditCardFigures::of(audit, std::nullopt);
    std::vector<std::string> codes;
    std::vector<Tone> tones;
    for (const auto& country : figures.countries) {
        codes.push_back(country.code);
        tones.push_back(country.tone);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"jp", "de", "fr", "it", "us"}));
    EXPECT_EQ(tones, (std::vector<Tone>{Tone::bad, Tone::okay, Tone::okay, Tone::okay, Tone::good}));
    // The summary's own 55 gets its tone by the same bounds as a country's score.
    EXPECT_EQ(figures.scoreTone, Tone::okay);
    EXPECT_EQ(figures.withDrafts, std::nullopt) << "no drafts, no change";
    EXPECT_EQ(figures.countries[1].name, "Germany");
    EXPECT_EQ(figures.countries[1].tag, "DE");
    EXPECT_EQ(figures.countries[1].figures,
              "rank 40 · covered 55 · beatable 60 · 12 keyword characters free");
}

TEST(AuditCardFigures, DraftScoresColourTheirChangeAndAbsentWhenEqual) {
    // From a score of 55, a change of one point either way is shown in the plain secondary colour.
    // It takes two points, 57 or 53, to be coloured as good or bad. An equal score gives no change
    // at all.
    const struct {
        int64_t drafts;
        std::optional<AuditCardFigures::Change> change;
    } cases[] = {
        {56, AuditCardFigures::Change{"→ 56 with your drafts", ColorToken::secondaryText}},
        {57, AuditCardFigures::Change{"→ 57 with your drafts", ColorToken::goodText}},
        {53, AuditCardFigures::Change{"→ 53 with your drafts", ColorToken::badText}},
        {54, AuditCardFigures::Change{"→ 54 with your drafts", ColorToken::secondaryText}},
        {55, std::nullopt},
    };
    for (const auto& c : cases) {
        // The summary and its only country get the same scores, so each case checks the card's
        // line and the tile together.
        const AuditSummary audit{55, {auditOf("de", 55)}};
        const AuditSummary drafts{c.drafts, {auditOf("de", c.drafts)}};
        const auto figures = AuditCardFigures::of(audit, drafts);
        EXPECT_EQ(figures.withDrafts, c.change) << c.drafts;
        // The tile has less room: it keeps the arrow, number and colour but leaves out "with your
        // drafts".
        const auto tile =
            c.change
                ? std::optional(AuditCardFigures::Change{"→ " + std::to_string(c.drafts), c.change->color})
                : std::nullopt;
        EXPECT_EQ(figures.countries[0].withDrafts, tile) << c.drafts;
    }
    // A summary without a score shows no change whatever the drafts say.
    const auto unscored = AuditCardFigures::of(AuditSummary{std::nullopt, {}}, AuditSummary{60, {}});
    EXPECT_EQ(unscored.withDrafts, std::nullopt);
    EXPECT_TRUE(unscored.countries.empty());
    // A draft audit lacking the country gives its tile no change.
    const auto lacking = AuditCardFigures::of(AuditSummary{55, {auditOf("de", 55)}}, AuditSummary{60, {}});
    EXPECT_EQ(lacking.countries[0].withDrafts, std::nullopt);
}

TEST(AuditCardFigures, GridCutsAbove16CountriesUntilAllAreAskedFor) {
    // The limit for cutting and the size of the cut grid are two numbers. Up to 16 countries all
    // are shown, and from 17 on only 12 are, so the button reveals at least five.
    EXPECT_EQ(AuditCardFigures::visibleCount(16, false), 16u);
    EXPECT_EQ(AuditCardFigures::showAllTitle(16, false), std::nullopt);
    EXPECT_EQ(AuditCardFigures::visibleCount(17, false), 12u);
    EXPECT_EQ(AuditCardFigures::showAllTitle(17, false), "All 17 countries");
    EXPECT_EQ(AuditCardFigures::visibleCount(17, true), 17u);
    // Once open, the button offers the way back, and its 12 has to agree with the `visibleCount`
    // of the cut grid.
    EXPECT_EQ(AuditCardFigures::showAllTitle(17, true), "Show the 12 that need the most work");
    EXPECT_EQ(AuditCardFigures::visibleCount(0, false), 0u);
}

TEST(AuditCardFigures, ShownCountryIsTheOpenedOneElseTheWeakest) {
    // `of` puts the weakest country first, so "de" with 20 leads although "us" was given first.
    // `shown` falls back to that leading entry.
    const auto figures = AuditCardFigures::of(AuditSummary{50, {auditOf("us", 80), auditOf("de", 20)}}, {});
    EXPECT_EQ(AuditCardFigures::shown(figures.countries, std::nullopt)->code, "de");
    EXPECT_EQ(AuditCardFigures::shown(figures.countries, "us")->code, "us");
    EXPECT_EQ(AuditCardFigures::shown(figures.countries, "br")->code, "de") << "a code the audit lacks";
    // With no countries there is nothing to fall back to, so the result is null even when a code
    // is asked for.
    EXPECT_EQ(AuditCardFigures::shown({}, "us"), nullptr);
}

TEST(AuditCardFigures, DetailCapsItsListsAndWordsItsLines) {
    CountryAudit audit = auditOf("zz", 30);
    audit.usesFallback = true;
    audit.locale = "xx-YY";
    // The gains run 3, 0, 1, 0, -1, -2, -3. The first five lines therefore include a positive, a
    // zero and a negative gain, and two more fixes lie beyond the cap.
    for (int i = 0; i < 7; ++i)
        audit.fixes.push_back(fixOf("fix " + std::to_string(i), i == 1 ? 0 : 3 - i));
    // Nine gaps against a cap of eight. The first has a second text, "cat", which is shown in
    // place of "term0"; the others show their own term.
    for (int i = 0; i < 9; ++i)
        audit.gaps.push_back({"term" + std::to_string(i),
                              i == 0 ? std::optional<std::string>("cat") : std::nullopt, 10 + i, 0});
    // Ranks on both sides of each colour edge: 10 is good, 11 and 50 are okay, 51 is bad. The
    // absent rank comes fifth and is cut by the cap of four.
    const std::optional<int64_t> ranks[] = {10, 11, 50, 51, std::nullopt};
    for (const auto& rank : ranks)
        audit.outranked.push_back({"t", rank, 0, {"One", "Two"}});
    const auto figures = AuditCardFigures::of(AuditSummary{30, {audit}}, std::nullopt);
    const auto& country = figures.countries.front();
    EXPECT_EQ(country.name, "ZZ") << "a code the catalog lacks";
    EXPECT_EQ(country.fallback,
              "This store shows your xx-YY listing: it has no listing in a language people there read.");
    ASSERT_EQ(country.fixes.size(), 5u);
    EXPECT_EQ(country.fixes[0], (AuditCardFigures::FixLine{"1", "fix 0", "+3"}));
    EXPECT_EQ(country.fixes[1].gain, std::nullopt) << "no gain";
    EXPECT_EQ(country.fixes[4], (AuditCardFigures::FixLine{"5", "fix 4", std::nullopt})) << "a negative gain";
    // The tooltip is the first fix's text, without its gain.
    EXPECT_EQ(country.tooltip, "fix 0");
    ASSERT_EQ(country.gaps.size(), 8u);
    EXPECT_EQ(country.gaps[0], "cat · 10");
    EXPECT_EQ(country.gaps[1], "term1 · 11");
    ASSERT_EQ(country.ahead.size(), 4u);
    EXPECT_EQ(country.ahead[0],
              (AuditCardFigures::AheadLine{"t", "you're #10", ColorToken::goodText, "One, Two"}));
    EXPECT_EQ(country.ahead[1].rankColor, ColorToken::okayText);
    EXPECT_EQ(country.ahead[2].rankColor, ColorToken::okayText);
    EXPECT_EQ(country.ahead[3].rankColor, ColorToken::badText);
    // Asked for directly, because the entry without a rank didn't make it into the country's four
    // lines.
    EXPECT_EQ(AuditCardFigures::rankText(std::nullopt), "you're not in the results");
    EXPECT_EQ(AuditCardFigures::rankColor(std::nullopt), ColorToken::badText);

    // `auto` without a reference copies the country. The figures are a temporary that ends with
    // this statement, so a reference into them would dangle.
    const auto plain = AuditCardFigures::of(AuditSummary{50, {auditOf("de", 50)}}, std::nullopt).countries[0];
    EXPECT_EQ(plain.tooltip, "Nothing obvious to fix");
    EXPECT_EQ(plain.fallback, std::nullopt);
}

TEST(AuditCardFigures, DraftFixesShowOnlyWhenTheyDiffer) {
    // Three draft versions of one audit: the same fixes, none at all, and the same text with a
    // gain of 2 instead of 4. The last shows that the gain is part of the comparison, not just the
    // text.
    CountryAudit now = auditOf("de", 50);
    now.fixes = {fixOf("add a word", 4)};
    CountryAudit same = now;
    CountryAudit emptied = now;
    emptied.fixes.clear();
    CountryAudit changed = now;
    changed.fixes = {fixOf("add a word", 2)};
    const AuditSummary audit{50, {now}};
    EXPECT_TRUE(AuditCardFigures::of(audit, AuditSummary{50, {same}}).countries[0].draftFixes.empty());
    // Drafts that leave nothing to fix differ from the current list and still give an empty one,
    // so an empty `draftFixes` doesn't prove that the lists are equal.
    EXPECT_TRUE(AuditCardFigures::of(audit, AuditSummary{50, {emptied}}).countries[0].draftFixes.empty());
    // The draft list is numbered from 1 and written like the current one, with the gain after a
    // plus sign.
    EXPECT_EQ(AuditCardFigures::of(audit, AuditSummary{50, {changed}}).countries[0].draftFixes,
              (std::vector<AuditCardFigures::FixLine>{{"1", "add a word", "+2"}}));
}

} // namespace
} // namespace lumo::testing
