#include "ads/PageGuard.h"

#include <gtest/gtest.h>
#include <string>

namespace lumo {
namespace {

TEST(PageGuardTests, AllowsDistinctPagesUpToTheCap) {
    PageGuard guard(3);
    EXPECT_TRUE(guard.allowsAnotherAfter("page 1"));
    EXPECT_TRUE(guard.allowsAnotherAfter("page 2"));
    EXPECT_FALSE(guard.allowsAnotherAfter("page 3")); // the third page is the last one asked for
}

TEST(PageGuardTests, StopsWhenAPageRepeatsThePreviousOne) {
    PageGuard guard(100);
    EXPECT_TRUE(guard.allowsAnotherAfter("a"));
    EXPECT_TRUE(guard.allowsAnotherAfter("b"));
    EXPECT_TRUE(guard.allowsAnotherAfter("a")); // only the page just before counts
    EXPECT_FALSE(guard.allowsAnotherAfter("a"));
}

} // namespace
} // namespace lumo
