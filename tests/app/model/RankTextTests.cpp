// The one "#<rank>" text, and the ranks no result list can hold.
#include "app/model/RankText.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace lumo::testing {
namespace {

// A rank has a place from 1 up to RankText::largest; outside that range, or without a rank, the
// dash is shown.
TEST(RankText, PlausibleRanksReadWithTheirPlaceTheRestAsNotRanked) {
    const struct {
        std::optional<int64_t> rank;
        const char* text;
    } cases[] = {
        {1, "#1"},
        {200, "#200"},
        {RankText::largest, "#9999"},
        {std::nullopt, "—"},
        {0, "—"},
        {-5, "—"},
        {RankText::largest + 1, "—"},
        {std::numeric_limits<int64_t>::max(), "—"},
        {std::numeric_limits<int64_t>::min(), "—"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RankText::of(c.rank), c.text) << c.rank.value_or(-1);
        // Ties both functions together: plausible() must give a value exactly where the text
        // starts with "#".
        EXPECT_EQ(RankText::plausible(c.rank).has_value(), c.text[0] == '#') << c.rank.value_or(-1);
    }
    // The second argument replaces the dash, never a valid rank.
    EXPECT_EQ(RankText::of(-5, "not found"), "not found");
    EXPECT_EQ(RankText::of(12, "not found"), "#12");
}

} // namespace
} // namespace lumo::testing
