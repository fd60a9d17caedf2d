/*
 * Checks values computed from data already loaded: the keyword board, the choice of drafts to
 * preview, the listing audits and the days over which a release is measured. The helpers build
 * small records with just the fields these calculations need. Most tests use neither the model nor
 * a store, so a wrong result points straight at the rule being tested.
 */
#include "ModelFixture.h"
#include "app/model/DerivedValues.h"
#include "app/model/ImpactWindow.h"
#include "base/UTCDays.h"
#include "store/KeywordCheck.h"

namespace lumo::testing {
namespace {

// Without a checked popularity the keyword has no check at all, which the board treats differently
// from a low figure. The term includes the id, so two statuses with the same idea and country
// still differ.
KeywordStatus boardStatus(int64_t id, const std::string& idea, const std::string& country,
                          std::optional<int64_t> checkedPopularity, std::optional<int64_t> applePopularity = {}) {
    KeywordStatus status;
    status.keyword.id = id;
    status.keyword.idea = idea;
    status.keyword.term = idea + std::to_string(id);
    status.keyword.country = country;
    if (checkedPopularity) {
        KeywordCheck check;
        check.popularity = *checkedPopularity;
        check.rank = 5;
        status.recent.push_back(check);
    }
    if (applePopularity) {
        AdsPopularity apple;
        apple.popularity = *applePopularity;
        status.apple = apple;
    }
    return status;
}

std::vector<std::string> ideas(const std::vector<BoardRow>& rows) {
    std::vector<std::string> out;
    for (const BoardRow& row : rows) out.push_back(row.idea);
    return out;
}

TEST(DerivedValues, BoardKeepsTheFirstStatusPerCellAndSortsByWeightThenIdea) {
    std::vector<KeywordStatus> statuses = {
        boardStatus(1, "budget", "us", 30),
        boardStatus(2, "budget", "us", 90), // same idea and country: the first wins
        boardStatus(3, "zebra", "us", 30, 80),
        boardStatus(4, "apple", "de", 30, std::nullopt),
        boardStatus(5, "unchecked", "us", std::nullopt, 99),
        boardStatus(6, "", "us", 10),
        boardStatus(7, "Caf\u00E9", "fr", 30),
    };
    statuses.push_back(boardStatus(9, "apple", "us", 30, 0));
    // Keeps the Apple Ads record but removes its figure. A missing figure must fall back to the
    // check's 30 and not count as 0.
    statuses.back().apple->popularity.reset(); // Apple Ads data without a figure: the check's counts

    const std::vector<BoardRow> rows = DerivedValues::board(statuses);
    // The weights are 80 for zebra, 30 each for Café, apple and budget, 10 for the empty idea and
    // 0 for unchecked. Among the three at 30 Café is first, because a capital C sorts before small
    // letters.
    EXPECT_EQ(rows.front().idea, "zebra"); // Apple's 80 outweighs the check's 30
    // Equal weights by idea in scalar order; a row never checked weighs 0 and sorts after every
    // checked row above 0.
    EXPECT_EQ(ideas(rows), (std::vector<std::string>{"zebra", "Caf\u00E9", "apple", "budget", "", "unchecked"}));
    // The apple statuses for de and us share one row with a cell for each country. Its weight
    // stays at 30 and is not the sum of the two.
    EXPECT_EQ(rows[2].cells.size(), 2u);
    EXPECT_EQ(DerivedValues::weight(rows[2]), 30);
    // Of the two budget statuses in us the one with id 1 stays, although id 2 has the higher
    // popularity of 90.
    EXPECT_EQ(rows[3].cells.at("us").keyword.id, 1);
    // This row has an Apple figure of 99, but without a check it does not count.
    EXPECT_EQ(DerivedValues::weight(rows[5]), 0);
}

// Sets the locale on the proposal and on its listing, as the two are separate fields that should
// agree.
Proposal draft(int64_t id, const std::string& locale, const std::string& status) {
    Proposal proposal;
    proposal.id = id;
    proposal.locale = locale;
    proposal.status = status;
    proposal.listing.locale = locale;
    proposal.listing.subtitle = "Draft " + std::to_string(id);
    return proposal;
}

Review verdict(int64_t proposalID, const std::string& said) {
    Review review;
    review.subject = Review::proposalSubject(proposalID);
    review.verdict = said;
    return review;
}

std::vector<int64_t> previewIDs(const std::vector<Proposal>& proposals, const std::vector<Review>& reviews) {
    std::vector<int64_t> ids;
    for (const Proposal& p : DerivedValues::previewDrafts(proposals, reviews)) ids.push_back(p.id);
    return ids;
}

TEST(DerivedValues, PreviewDraftsPickApprovedThenAllOKThenNewestPerLocale) {
    // In German the approved draft 3 wins over the newer drafts 4 and 5, and the rejected Spanish
    // one yields nothing. The result lists de before fr although the French drafts come first
    // here.
    const std::vector<Proposal> proposals = {draft(1, "fr", "draft"), draft(2, "fr", "draft"),
                                             draft(3, "de", "approved"), draft(4, "de", "draft"),
                                             draft(5, "de", "draft"), draft(6, "es", "rejected")};
    // The older French draft passed every review; the newer one has none.
    EXPECT_EQ(previewIDs(proposals, {verdict(1, "ok"), verdict(1, "ok")}), (std::vector<int64_t>{3, 1}));
    // One flag among its reviews: the newest draft is used.
    EXPECT_EQ(previewIDs(proposals, {verdict(1, "ok"), verdict(1, "flag")}), (std::vector<int64_t>{3, 2}));
    // A draft already uploaded is not previewed, even as the only one in its locale.
    EXPECT_TRUE(previewIDs({draft(7, "it", "uploaded")}, {}).empty());
}

TEST(DerivedValues, WithoutAListingTheAuditsUseTheAppsNameAndTheDraftAuditIsNone) {
    TrackedApp app;
    app.id = "a";
    app.name = "Budget Planner";
    app.primaryLocale = "en-GB";
    const std::vector<KeywordStatus> statuses = {boardStatus(1, "budget", "gb", 60)};
    const std::optional<ASCListing> none;
    const std::vector<Proposal> proposals = {draft(1, "en-GB", "draft")};
    const std::vector<Review> reviews;
    const std::vector<Rival> rivals;
    const ScoreInputs inputs{statuses, none, proposals, reviews, rivals, &app};

    const std::vector<ListingText> texts = DerivedValues::listingTexts(inputs);
    // The one text comes from the app record: its name, in its primary locale en-GB.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].locale, "en-GB");
    EXPECT_EQ(texts[0].name, "Budget Planner");
    // There is a draft in the app's own language, but without a listing the draft audit has no
    // result. The ordinary audit below still gives a score.
    EXPECT_FALSE(DerivedValues::draftAudit(inputs, DerivedValues::previewDrafts(proposals, reviews)));
    EXPECT_TRUE(DerivedValues::audit(inputs).score.has_value());

    const ScoreInputs noApp{statuses, none, proposals, reviews, rivals, nullptr};
    EXPECT_TRUE(DerivedValues::listingTexts(noApp).empty());
    // With no app to ask, the primary locale falls back to en-US.
    EXPECT_EQ(noApp.primaryLocale(), "en-US");
}

TEST(ImpactWindow, CoversTheReleaseOnlyWhenTheFetchedDaysDo) {
    // Noon, so that releases can be placed earlier and later on the same UTC day in the cases
    // below.
    const double live = *UTCDays::parse("2026-03-10") + 12 * 3600;
    std::set<std::string> fetched;
    // Covers 2026-01-29 to 2026-03-20: 40 days before the live day and 10 after it.
    for (int d = -40; d <= 10; ++d) fetched.insert(*UTCDays::adding("2026-03-10", d));
    const auto at = [](const char* day, double hours) { return *UTCDays::parse(day) + hours * 3600; };

    const auto plain = ImpactWindow::of(live, fetched, std::nullopt, std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->liveDay, "2026-03-10");
    EXPECT_EQ(plain->lastDay, "2026-03-20");
    // At most 28 days before the release are used, though 40 were fetched. The rows reach 29 days
    // to each side, from 2026-02-09 to 2026-04-08, so they can extend past the newest fetched day.
    EXPECT_EQ(plain->beforeDays, 28);
    EXPECT_EQ(plain->firstRowDay, "2026-02-09");
    EXPECT_EQ(plain->lastRowDay, "2026-04-08");

    struct Case {
        const char* name;
        std::optional<double> next, previous;
        std::optional<std::string> lastDay;
        std::optional<int64_t> beforeDays; // none: no window at all
    };
    // Distances are counted in UTC days, not hours. From 23:30 on 28 February to noon on 10 March
    // is about nine and a half days but counts as 10. A newer release at 00:30 the next day leaves
    // the live day as the last one, while a neighbour on the same UTC day leaves no window.
    const std::vector<Case> cases = {
        {"older release 10 days before", std::nullopt, at("2026-02-28", 23.5), "2026-03-20", 10},
        {"older release 40 days before", std::nullopt, at("2026-01-29", 1), "2026-03-20", 28},
        {"older release the same UTC day", std::nullopt, at("2026-03-10", 0.5), std::nullopt, std::nullopt},
        {"newer release the same UTC day", at("2026-03-10", 23.5), std::nullopt, std::nullopt, std::nullopt},
        {"newer release the next UTC day", at("2026-03-11", 0.5), std::nullopt, "2026-03-10", 28},
        {"newer release after the newest report", at("2026-04-01", 0), std::nullopt, "2026-03-20", 28},
    };
    for (const Case& c : cases) {
        const auto window = ImpactWindow::of(live, fetched, c.next, c.previous);
        EXPECT_EQ(window.has_value(), c.beforeDays.has_value()) << c.name;
        // Leaves the case when either side has no window. The line above has already reported a
        // mismatch, and the reads below would otherwise use an empty optional.
        if (!window || !c.beforeDays) continue;
        EXPECT_EQ(window->lastDay, *c.lastDay) << c.name;
        EXPECT_EQ(window->beforeDays, *c.beforeDays) << c.name;
    }

    // A release on the newest fetched day is measured up to that day; one after it is not.
    const std::set<std::string> upToLive(fetched.begin(), fetched.find("2026-03-11"));
    EXPECT_EQ(ImpactWindow::of(live, upToLive, std::nullopt, std::nullopt)->lastDay, "2026-03-10");
    // ISO days sort as text in date order, and the end of an iterator range is left out. This set
    // therefore stops at 2026-03-09, one day short of the release.
    const std::set<std::string> beforeLive(fetched.begin(), fetched.find("2026-03-10"));
    EXPECT_FALSE(ImpactWindow::of(live, beforeLive, std::nullopt, std::nullopt));
    // Live on the oldest fetched day: no report before it; a gap before the live day is no matter.
    const std::set<std::string> fromLive(fetched.find("2026-03-10"), fetched.end());
    EXPECT_FALSE(ImpactWindow::of(live, fromLive, std::nullopt, std::nullopt));
    std::set<std::string> gap = fetched;
    // Takes out a single day five days before the release; the window must still be found.
    gap.erase("2026-03-05");
    EXPECT_TRUE(ImpactWindow::of(live, gap, std::nullopt, std::nullopt));
    // With nothing fetched there is no window either.
    EXPECT_FALSE(ImpactWindow::of(live, {}, std::nullopt, std::nullopt));
}

} // namespace
} // namespace lumo::testing
