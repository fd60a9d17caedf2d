#include "base/ParsedURL.h"

#include <gtest/gtest.h>

using lumo::ParsedURL;

TEST(ParsedURL, SplitsEveryComponent) {
    const auto url = ParsedURL::parse("HTTPS://me:secret@Api.Example.com:8443/v1/x?a=1&b#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "HTTPS");
    EXPECT_EQ(url->user, "me");
    EXPECT_EQ(url->password, "secret");
    EXPECT_EQ(url->host, "Api.Example.com");
    EXPECT_EQ(url->port, "8443");
    EXPECT_EQ(url->path, "/v1/x");
    EXPECT_EQ(url->query, "a=1&b");
    EXPECT_EQ(url->fragment, "frag");
    EXPECT_EQ(url->origin(), "https://api.example.com:8443");
    EXPECT_EQ(url->text(), "HTTPS://me:secret@Api.Example.com:8443/v1/x?a=1&b#frag");
}

TEST(ParsedURL, CustomSchemesWithAndWithoutHost) {
    const auto withHost = ParsedURL::parse("vantor-lumo://auth?code=x");
    ASSERT_TRUE(withHost);
    EXPECT_EQ(withHost->host, "auth");
    EXPECT_EQ(withHost->path, "");
    const auto pathOnly = ParsedURL::parse("vantor-lumo:auth?code=x");
    ASSERT_TRUE(pathOnly);
    EXPECT_FALSE(pathOnly->host);
    EXPECT_EQ(pathOnly->path, "auth");
    const auto emptyHost = ParsedURL::parse("vantor-lumo:///auth");
    ASSERT_TRUE(emptyHost);
    EXPECT_FALSE(emptyHost->hasHost());
    EXPECT_EQ(emptyHost->path, "/auth");
}

TEST(ParsedURL, RefusesTextsThatAreNotURLs) {
    for (const char* text : {"https://a b.com", "https://x.com/%zz", "1http://x", "https://x.com:80a/",
                             "http://[::1", "https://x.com/\xc3\xa9", "a#b#c", "https://x.com/{id}",
                             "http://127.0.0.1:80:/x", "http://a:b:c@x.com:1:2/"})
        EXPECT_FALSE(ParsedURL::parse(text)) << text;
    EXPECT_TRUE(ParsedURL::parse("http://[::1]:8080/x"));
    EXPECT_TRUE(ParsedURL::parse("/only/a/path?q"));
    EXPECT_EQ(ParsedURL::parse("http://u:p:q@x.com:/y")->host, "x.com") << "colons stay allowed before the @";
}

TEST(ParsedURL, ResolvesReferencesAsRFC3986Says) {
    const auto base = *ParsedURL::parse("http://a/b/c/d;p?q");
    const struct {
        const char* reference;
        const char* target;
    } cases[] = {
        {"g", "http://a/b/c/g"},      {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},    {"/g", "http://a/g"},
        {"//g", "http://g"},          {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},  {"#s", "http://a/b/c/d;p?q#s"},
        {"", "http://a/b/c/d;p?q"},   {".", "http://a/b/c/"},
        {"..", "http://a/b/"},        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"}, {"/./g", "http://a/g"},
        {"g/../h", "http://a/b/c/h"}, {"https://x.com/i", "https://x.com/i"},
    };
    for (const auto& c : cases) {
        const auto target = ParsedURL::resolve(c.reference, base);
        ASSERT_TRUE(target) << c.reference;
        EXPECT_EQ(target->text(), c.target) << c.reference;
    }
    EXPECT_EQ(ParsedURL::resolve("icons/a.png", *ParsedURL::parse("https://x.com"))->text(),
              "https://x.com/icons/a.png");
}

TEST(ParsedURL, OriginsAndLoopback) {
    EXPECT_EQ(ParsedURL::parse("https://X.com:443/a")->origin(), "https://x.com");
    EXPECT_EQ(ParsedURL::parse("http://x.com:80")->origin(), "http://x.com");
    EXPECT_EQ(ParsedURL::parse("/a")->origin(), "");
    EXPECT_TRUE(ParsedURL::parse("http://127.0.0.1:5000")->isLoopback());
    EXPECT_TRUE(ParsedURL::parse("http://localhost/")->isLoopback());
    EXPECT_TRUE(ParsedURL::parse("http://[::1]:1/")->isLoopback());
    EXPECT_TRUE(ParsedURL::parse("http://127.1.2.3")->isLoopback());
    EXPECT_FALSE(ParsedURL::parse("http://127.example.com")->isLoopback());
    EXPECT_FALSE(ParsedURL::parse("http://127.0.0.1.example.com")->isLoopback());
    EXPECT_FALSE(ParsedURL::parse("http://example.com")->isLoopback());
    EXPECT_FALSE(ParsedURL::parse("ftp://127.0.0.1")->isLoopback());
}

TEST(ParsedURL, PercentDecoding) {
    EXPECT_EQ(lumo::percentDecode("a%20b%2Fc%zz%4"), "a b/c%zz%4");
}
