#include "base/Base64.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(Base64, EncodesStandardAndURLForms) {
    struct Case {
        std::string bytes, standard, url;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/", "-_-_"},
        {std::string("\0\0", 2), "AAA=", "AAA"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.standard);
        EXPECT_EQ(base64URLEncode(c.bytes), c.url);
        EXPECT_EQ(base64Decode(c.standard), c.bytes) << c.standard;
        EXPECT_EQ(base64URLDecode(c.url), c.bytes) << c.url;
    }
    EXPECT_EQ(base64URLDecode("Zg=="), "f");
}

TEST(Base64, RefusesBadInput) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "Zm9v\n", "Zm 9v", "Zg==Zg==", "Zm9-", "Z@9v", "A"})
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
    for (const char* bad : {"Zm9v+", "Zm9v/", "Z", "Zg=", "Zm9vY", "Zg==Zg", "Zm9 v"})
        EXPECT_FALSE(base64URLDecode(bad).has_value()) << bad;
}
