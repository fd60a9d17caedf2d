#include "asc/APIOrigin.h"
#include "asc/ASCDoc.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(ASCDocTests, DecodesResourcesRelationshipsIncludedAndLinks) {
    const ASCDoc doc = ASCDoc::decode(R"({
        "data": [{"type": "appInfos", "id": "1", "links": {"self": "x"},
                  "attributes": {"state": "READY_FOR_SALE", "n": 1, "flag": true, "one": "1", "none": null,
                                 "nested": {"list": [2.5, "a", null]}},
                  "relationships": {"primaryCategory": {"data": {"type": "appCategories", "id": "GAMES"}},
                                    "subscriptions": {"data": [{"type": "subscriptions", "id": "s1"}]},
                                    "secondaryCategory": {"data": null},
                                    "ageRating": {"links": {"related": "y"}}}}],
        "included": [{"type": "territories", "id": "USA"}],
        "links": {"self": "z", "next": "https://api.example.com/v1/x?cursor=2"}})");
    const auto resources = doc.resources();
    ASSERT_EQ(resources.size(), 1u);
    const ASCResource& info = resources[0];
    EXPECT_EQ(info.string("state"), "READY_FOR_SALE");
    EXPECT_EQ(info.string("n"), std::nullopt);
    EXPECT_EQ(info.number("n"), 1.0);
    EXPECT_EQ(info.number("flag"), std::nullopt) << "booleans are never numbers";
    EXPECT_TRUE(info.attribute("flag")->is_boolean());
    EXPECT_EQ(info.string("one"), "1");
    EXPECT_TRUE(info.attribute("none")->is_null());
    EXPECT_EQ(info.attribute("nested")->at("list").size(), 3u);
    EXPECT_EQ(info.relationship("primaryCategory")->one()->id, "GAMES");
    EXPECT_EQ(info.relationship("subscriptions")->many()->size(), 1u);
    EXPECT_EQ(info.relationship("subscriptions")->one(), nullptr);
    EXPECT_FALSE(info.relationship("secondaryCategory")->data);
    EXPECT_FALSE(info.relationship("ageRating")->data);
    EXPECT_EQ(info.relationship("missing"), nullptr);
    EXPECT_EQ(doc.included->at(0).id, "USA");
    EXPECT_EQ(doc.links->next, "https://api.example.com/v1/x?cursor=2");
}

TEST(ASCDocTests, ASingleResourceCountsAsAListOfOne) {
    const ASCDoc doc = ASCDoc::decode(R"({"data": {"type": "apps", "id": "9"}, "links": {"next": null}})");
    EXPECT_EQ(doc.resources().size(), 1u);
    EXPECT_EQ(doc.resources()[0].string("sku"), std::nullopt) << "no attributes at all";
    EXPECT_FALSE(doc.links->next);
    EXPECT_FALSE(doc.included);
}

TEST(ASCDocTests, DocumentsThatCannotBeReadAreBadData) {
    for (const char* body :
         {R"({"data": null})", R"({"included": []})", R"([])", "<html>", "",
          R"({"data": [{"type": "apps"}]})", R"({"data": {"id": "1"}})",
          R"({"data": [{"type": "apps", "id": 5}]})", R"({"data": [], "links": {"next": 5}})",
          R"({"data": {"type": "a", "id": "1", "attributes": []}})"}) {
        try {
            ASCDoc::decode(body);
            ADD_FAILURE() << "decoded " << body;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.kind(), LumoError::Kind::badData) << body;
        }
    }
}

TEST(APIOriginTests, AdmitsOnlyTheSameSchemeHostAndPort) {
    const auto origin = APIOrigin::parse("https://API.example.com");
    ASSERT_TRUE(origin);
    EXPECT_TRUE(origin->admits("https://api.example.com/v1/apps?limit=1"));
    EXPECT_TRUE(origin->admits("https://api.example.com:443/v1"));
    EXPECT_TRUE(origin->admits("HTTPS://api.example.com"));
    for (const char* url :
         {"http://api.example.com/v1", "https://api.example.com:8443/v1",
          "https://api.example.com.evil.com/v1", "https://api.example.com@evil.com/v1",
          "https://evil.com/?https://api.example.com/", "https://api.example.com\\@evil.com/",
          "https://api.example.com /v1", "ftp://api.example.com/", "https:///v1"}) {
        EXPECT_FALSE(origin->admits(url)) << url;
    }

    for (const char* loopback : {"http://127.0.0.1:8080", "http://localhost:1", "http://[::1]:99"}) {
        const auto local = APIOrigin::parse(loopback);
        ASSERT_TRUE(local) << loopback;
        EXPECT_TRUE(local->admits(std::string(loopback) + "/v1/apps")) << loopback;
    }
    EXPECT_FALSE(APIOrigin::parse("http://api.example.com")->admits("http://api.example.com/v1"))
        << "plain http only on loopback";
}

} // namespace
} // namespace lumo
