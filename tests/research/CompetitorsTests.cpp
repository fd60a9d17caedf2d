#include "research/Competitors.h"

#include <gtest/gtest.h>

using lumo::Competitors;
using lumo::KeywordCheck;
using lumo::KeywordStatus;

namespace {

KeywordStatus statusWithTop(std::vector<int64_t> top, bool active = true) {
    KeywordStatus status;
    status.keyword.active = active;
    KeywordCheck check;
    for (const int64_t id : top)
        check.topApps.push_back({id, "App", 0, false, std::nullopt, std::nullopt});
    status.recent = {check};
    return status;
}

} // namespace

TEST(Competitors, FrequentCountsTheTopThreeOfActiveCheckedKeywords) {
    const std::vector<KeywordStatus> statuses = {statusWithTop({10, 20, 30}), statusWithTop({20, 30, 40}),
                                                 statusWithTop({30, 50, 60, 70}),
                                                 statusWithTop({99, 99, 99}, false), KeywordStatus{}};
    EXPECT_EQ(Competitors::frequent(statuses, std::nullopt, 5), (std::vector<int64_t>{30, 20, 10, 40, 50}));
    EXPECT_EQ(Competitors::frequent(statuses, 30, 5), (std::vector<int64_t>{20, 10, 40, 50, 60}));
    EXPECT_EQ(Competitors::frequent(statuses, std::nullopt, 2), (std::vector<int64_t>{30, 20}));
    EXPECT_TRUE(Competitors::frequent({}, std::nullopt, 5).empty());
    EXPECT_TRUE(Competitors::frequent(statuses, std::nullopt, 0).empty());
}
