#include <gtest/gtest.h>

#include "base/LumoError.h"

using lumo::LumoError;

TEST(LumoError, DescriptionsAreTheFixedSentences) {
    EXPECT_STREQ(LumoError::http(503, "App lookup failed.").what(), "Apple returned 503. App lookup failed.");
    EXPECT_STREQ(LumoError::notFound("Search isn't available for XX.").what(), "Search isn't available for XX.");
    EXPECT_STREQ(LumoError::badData("search").what(), "Unexpected data: search");
    EXPECT_STREQ(LumoError::network("No HTTP response").what(), "Network problem: No HTTP response");
    EXPECT_STREQ(LumoError::missingCredentials().what(),
                 "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).");
}

TEST(LumoError, EqualityComparesCaseAndPayload) {
    EXPECT_NE(LumoError::http(404, "x"), LumoError::http(500, "x"));
    EXPECT_EQ(LumoError::missingCredentials(), LumoError::missingCredentials());
    EXPECT_NE(LumoError::notFound("x"), LumoError::badData("x"));
}
