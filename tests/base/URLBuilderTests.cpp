#include "base/URLBuilder.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(URLBuilder, PercentEncodesEverythingButUnreserved) {
    EXPECT_EQ(percentEncode("c++ & a=b#/"), "c%2B%2B%20%26%20a%3Db%23%2F");
    EXPECT_EQ(percentEncode("?%"), "%3F%25");
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode("caf\xc3\xa9 \xf0\x9f\x98\x80"), "caf%C3%A9%20%F0%9F%98%80");
    EXPECT_EQ(percentEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(URLBuilder, BuildsPathAndQueryOnAnyBase) {
    struct Case {
        std::string base, expected;
    };
    const Case cases[] = {
        {"https://api.example.com",
         "https://api.example.com/v1/a%2Fb%3F?term=c%2B%2B%20%26%20a%3Db%23%2F&n=1"},
        {"https://api.example.com/",
         "https://api.example.com/v1/a%2Fb%3F?term=c%2B%2B%20%26%20a%3Db%23%2F&n=1"},
        {"http://127.0.0.1:4711/base/api",
         "http://127.0.0.1:4711/base/api/v1/a%2Fb%3F?term=c%2B%2B%20%26%20a%3Db%23%2F&n=1"},
        {"https://h/x?key=1", "https://h/x/v1/a%2Fb%3F?key=1&term=c%2B%2B%20%26%20a%3Db%23%2F&n=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            URLBuilder(c.base).path("v1").path("a/b?").query("term", "c++ & a=b#/").query("n", "1").build(),
            c.expected);
    EXPECT_EQ(URLBuilder("https://h/").build(), "https://h/");
    EXPECT_EQ(URLBuilder("https://h").query("a b", "").build(), "https://h?a%20b=");
}

TEST(URLBuilder, RefusesSegmentsThatAddressAnotherResource) {
    for (const char* segment : {"", ".", ".."})
        EXPECT_THROW(URLBuilder("https://h/apps").path(segment), std::invalid_argument) << segment;
    EXPECT_EQ(URLBuilder("https://h/apps").path("...").path("a.b").build(), "https://h/apps/.../a.b");
}
