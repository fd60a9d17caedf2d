// The keywords that moved most since a release: their rows, order and the sentence when nothing moved.
#include "app/model/impact/KeywordMovers.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/MoversBlock.h"
#include "research/RankImpact.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The country is the same for every move, so differences between rows come from the ranks and the
// words. A missing rank means the keyword was not found at that time.
RankImpact::Move keywordMove(const char* idea, const char* term, std::optional<int64_t> before,
                             std::optional<int64_t> after, int64_t popularity = 0) {
    RankImpact::Move m;
    m.idea = idea;
    m.term = term;
    m.country = "de";
    m.before = before;
    m.after = after;
    m.popularity = popularity;
    return m;
}

RankImpact ranksOfVersion(std::vector<RankImpact::Move> moves) {
    RankImpact ranks;
    ranks.version = "2.4";
    ranks.moves = std::move(moves);
    return ranks;
}

// Covers each way a keyword can move: found for the first time, climbed, lost, slipped, and a
// change of one place. The last, "calm" from 5 to 6, appears in neither column. "Focus" differs
// from its idea "focus" only in case, so its row has no term, while "pomodoro timer" is shown
// beside "timer".
TEST(KeywordMovers, RowsShowRanksChangesAndTheTermOnlyWhenItDiffers) {
    const auto movers = KeywordMovers::of(ranksOfVersion({
        keywordMove("focus", "Focus", std::nullopt, 40, 10),
        keywordMove("timer", "pomodoro timer", 90, 35),
        keywordMove("study", "study", 8, std::nullopt),
        keywordMove("work", "work", 5, 9),
        keywordMove("calm", "calm", 5, 6),
    }));
    EXPECT_EQ(movers.title, "Keywords that moved most since 2.4");
    EXPECT_EQ(movers.sentence, std::nullopt);
    ASSERT_EQ(movers.climbed.size(), 2u);
    EXPECT_EQ(movers.climbed[0],
              (KeywordMovers::Row{"de", "timer", "pomodoro timer", "#90 → #35", "▲55", Tone::good}));
    EXPECT_EQ(movers.climbed[1],
              (KeywordMovers::Row{"de", "focus", std::nullopt, "— → #40", "new", Tone::good}));
    ASSERT_EQ(movers.slipped.size(), 2u);
    // The lost keyword comes ahead of the one that fell four places, though it was added just
    // before it as well.
    EXPECT_EQ(movers.slipped[0],
              (KeywordMovers::Row{"de", "study", std::nullopt, "#8 → —", "lost", Tone::bad}));
    EXPECT_EQ(movers.slipped[1],
              (KeywordMovers::Row{"de", "work", std::nullopt, "#5 → #9", "▼4", Tone::bad}));
}

TEST(KeywordMovers, AtMostFourPerColumnAndASentenceWhenNothingMoved) {
    std::vector<RankImpact::Move> ups;
    // The gains run from 40 to 45 with the largest added last. Finding ▲45 in front shows that the
    // moves are ordered before the column is cut to its limit.
    for (int i = 0; i < 6; ++i)
        ups.push_back(keywordMove("k", "k", 50 + i, 10));
    const auto movers = KeywordMovers::of(ranksOfVersion(ups));
    EXPECT_EQ(movers.climbed.size(), KeywordMovers::perColumn);
    EXPECT_EQ(movers.climbed.front().change, "▲45");
    EXPECT_TRUE(movers.slipped.empty());

    // A slip of one place and a keyword never found leave both columns empty, and the sentence
    // then comes from the ranks' own summary.
    const auto steady =
        ranksOfVersion({keywordMove("k", "k", 5, 6), keywordMove("j", "j", std::nullopt, std::nullopt)});
    EXPECT_EQ(KeywordMovers::of(steady).sentence, steady.summary());
    // With no moves there has been no check to compare, so the sentence says when ranks will
    // appear.
    EXPECT_EQ(KeywordMovers::of(ranksOfVersion({})).sentence,
              "Ranks show after Lumo's first weekly check since the update.");
}

TEST(MoversBlock, AnEmptyColumnSaysNone) {
    // Both keywords climb, by 10 and by 27 places, which leaves the slipped column empty.
    const MoversBlock block(
        KeywordMovers::of(ranksOfVersion({keywordMove("a", "a", 20, 10), keywordMove("b", "b", 30, 3)})));
    QStringList texts;
    for (const auto* label : block.findChildren<ThemedLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Climbed"));
    EXPECT_TRUE(texts.contains("Slipped"));
    // The labels are gathered from the whole block, so a count of one also shows that the filled
    // column has no "None".
    EXPECT_EQ(texts.count("None"), 1);
    EXPECT_TRUE(texts.contains("▲27"));
}

} // namespace
} // namespace lumo::testing
