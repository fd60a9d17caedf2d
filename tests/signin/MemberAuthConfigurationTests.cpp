#include "signin/MemberAuthConfiguration.h"

#include <gtest/gtest.h>
#include <limits>

using lumo::MemberAuthConfiguration;

namespace {

MemberAuthConfiguration programConfiguration() {
    return {"https://api.example.com", "vantor-lumo",           "auth", "/v1/auth/lumo/clerk-config",
            "/v1/auth/lumo/exchange",  "/v1/auth/lumo/refresh", 30,     "vantor_lumo"};
}

} // namespace

TEST(MemberAuthConfiguration, ValidityChecksEveryField) {
    EXPECT_TRUE(programConfiguration().isValid());
    const struct {
        void (*change)(MemberAuthConfiguration&);
        bool valid;
    } cases[] = {
        {[](auto& c) { c.baseURL = "HTTPS://api.example.com:444/base"; }, true},
        {[](auto& c) { c.baseURL = "http://api.example.com"; }, false},
        {[](auto& c) { c.baseURL = "https://api.example.com?q"; }, false},
        {[](auto& c) { c.baseURL = "https://api.example.com#f"; }, false},
        {[](auto& c) { c.baseURL = "https://u:p@api.example.com"; }, false},
        {[](auto& c) { c.callbackScheme = "a+b.c-d9"; }, true},
        {[](auto& c) { c.callbackScheme = "9lumo"; }, false},
        {[](auto& c) { c.callbackScheme = "vantor lumo"; }, false},
        {[](auto& c) { c.callbackScheme = ""; }, false},
        {[](auto& c) { c.callbackHost = ""; }, false},
        {[](auto& c) { c.nativeClientIdentifier = "v"; }, false},
        {[](auto& c) { c.nativeClientIdentifier = "Vantor_lumo"; }, false},
        {[](auto& c) { c.nativeClientIdentifier = "vantor-lumo"; }, false},
        {[](auto& c) { c.nativeClientIdentifier = std::string(65, 'a'); }, false},
        {[](auto& c) { c.nativeClientIdentifier = std::string(64, 'a'); }, true},
        {[](auto& c) { c.requestTimeout = 0; }, false},
        {[](auto& c) { c.requestTimeout = -1; }, false},
        {[](auto& c) { c.requestTimeout = std::numeric_limits<double>::quiet_NaN(); }, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto configuration = programConfiguration();
        cases[i].change(configuration);
        EXPECT_EQ(configuration.isValid(), cases[i].valid) << "case " << i;
    }
}

TEST(MemberAuthConfiguration, EndpointsJoinWithOneSlash) {
    const struct {
        const char* base;
        const char* path;
        const char* endpoint;
    } cases[] = {
        {"https://x.com/base/", "/v1/a", "https://x.com/base/v1/a"},
        {"https://x.com", "v1/a/", "https://x.com/v1/a"},
        {"https://x.com/base", "", "https://x.com/base"},
        {"https://x.com", "///", "https://x.com/"},
        {"https://x.com:8443/b?q=1#f", "c//d", "https://x.com:8443/b/c//d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemberAuthConfiguration::endpointURL(c.base, c.path), c.endpoint);
    EXPECT_FALSE(MemberAuthConfiguration::endpointURL("not a url", "/x"));
    EXPECT_FALSE(MemberAuthConfiguration::endpointURL("https://x.com", "a b"));
}

TEST(MemberAuthConfiguration, EqualityComparesEveryField) {
    auto nan = programConfiguration();
    nan.requestTimeout = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(nan, nan);
    EXPECT_EQ(programConfiguration(), programConfiguration());
}
