#include "ads/PageGuard.h"

#include <gtest/gtest.h>
#include <string>

namespace lumo {
namespace {

TEST(PageGuardTests, AllowsDistinctPagesUpToTheCap) {
    PageGuard guard(3);
    for (const char* page : {"page 1", "page 2"}) {
        EXPECT_TRUE(guard.admits(page));
        EXPECT_TRUE(guard.allowsAnother());
    }
    EXPECT_TRUE(guard.admits("page 3"));
    EXPECT_FALSE(guard.allowsAnother()); // the third page is the last one asked for
}

TEST(PageGuardTests, StopsWhenAPageRepeatsThePreviousOne) {
    PageGuard guard(100);
    EXPECT_TRUE(guard.admits("a"));
    EXPECT_TRUE(guard.admits("b"));
    EXPECT_TRUE(guard.admits("a")); // only the page just before counts
    EXPECT_FALSE(guard.admits("a"));
}

} // namespace
} // namespace lumo
