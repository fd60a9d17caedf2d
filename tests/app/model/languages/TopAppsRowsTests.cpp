// The top apps table's rows, sorts and texts.
#include "app/model/languages/TopAppsRows.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Ranks are distinct in the fixture, so a list of ranks shows the exact row order after a sort.
std::vector<int64_t> ranksIn(const std::vector<TopAppsRow>& rows) {
    std::vector<int64_t> ranks;
    for (const auto& row : rows)
        ranks.push_back(row.rank);
    return ranks;
}

TEST(TopAppsRows, SortsKeepMissingValuesLastAndTiesInAppStoreOrder) {
    KeywordCheck check;
    // App 2 has neither rating nor developer, and apps 1 and 3 share a developer. That gives both
    // sorts a missing value to place, and the developer sort a tie.
    check.topApps = {{1, "Beta", 10, false, 4.2, "Zed"},
                     {2, "Alpha", 300, true, std::nullopt, std::nullopt},
                     {3, "Gamma", 20, true, 4.8, "Zed"},
                     {4, "Delta", 5, false, 3.0, "Acme"}};
    const auto rows = TopAppsRow::rows(&check);
    ASSERT_EQ(ranksIn(rows), (std::vector<int64_t>{1, 2, 3, 4}));
    const auto sortedBy = [&](TableSort sort) { return ranksIn(sort.sorted(rows, TopAppsRow::sortValue)); };

    // The first click sorts from the highest: 4.8, 4.2, 3.0. The second click turns that round,
    // yet app 2 without a rating stays last both times.
    TableSort rating = TopAppsRow::defaultSort().clicked("rating", true);
    EXPECT_EQ(sortedBy(rating), (std::vector<int64_t>{3, 1, 4, 2}));
    EXPECT_EQ(sortedBy(rating.clicked("rating", true)), (std::vector<int64_t>{4, 1, 3, 2}));
    // Acme comes before the two Zed rows. After the flip Zed leads, but 1 still precedes 3, so the
    // descending order can't be made by reversing the ascending list.
    TableSort developer = TopAppsRow::defaultSort().clicked("developer", false);
    EXPECT_EQ(sortedBy(developer), (std::vector<int64_t>{4, 1, 3, 2}));
    EXPECT_EQ(sortedBy(developer.clicked("developer", false)), (std::vector<int64_t>{1, 3, 4, 2}));
    // Apps 2 and 3 carry the true flag and lead. Within each half the App Store order holds.
    TableSort word = TopAppsRow::defaultSort().clicked("word", true);
    EXPECT_EQ(sortedBy(word), (std::vector<int64_t>{2, 3, 1, 4}));
    EXPECT_EQ(sortedBy(TopAppsRow::defaultSort()), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(TopAppsRow::rows(nullptr).empty());
}

TEST(TopAppsRows, RatingAndShortListTexts) {
    // One decimal is kept, rounded, so 4.56 becomes 4.6 and a whole 5 still shows its zero.
    EXPECT_EQ(TopAppsRow::ratingText(4.56), "★ 4.6");
    EXPECT_EQ(TopAppsRow::ratingText(5.0), "★ 5.0");
    EXPECT_EQ(TopAppsRow::ratingText(std::nullopt), "—");
    EXPECT_EQ(TopAppsRow::shortListNote(9), "Older checks kept only the top 9. The next check saves all 10.");
    EXPECT_EQ(TopAppsRow::shortListNote(10), "");
}

} // namespace
} // namespace lumo::testing
