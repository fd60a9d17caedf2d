#include "account/SyncError.h"
#include "account/VantorProducts.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeHTTPServer.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeHTTPServer;
using lumo::testing::FakeResponse;
using Product = VantorProducts::Product;

namespace {

nlohmann::json product(const std::string& id, nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json json = {
        {"id", id}, {"slug", id + "-slug"}, {"name", "App " + id}, {"type", "app"}, {"isStarred", false}};
    json.update(extra);
    return json;
}

std::vector<Product> parsed(const std::vector<nlohmann::json>& products) {
    return VantorProducts::parse(nlohmann::json{{"products", products}}.dump(),
                                 "https://api.example.com/base/");
}

} // namespace

TEST(VantorProducts, KeepsAppsThatAreNotArchivedInOrder) {
    EXPECT_TRUE(parsed({}).empty());
    const auto apps =
        parsed({product("1"), product("2", {{"type", "bundle"}}), product("3", {{"status", "archived"}}),
                product("4", {{"status", "Archived"}}), product("1")});
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].id, "1");
    EXPECT_EQ(apps[1].id, "4");
    EXPECT_EQ(apps[2].id, "1");
}

TEST(VantorProducts, ResolvesIcons) {
    const auto apps = parsed({
        product("a", {{"iconVariants", {{"ios", "/icons/a.png"}}}, {"iconUrl", "/icons/web.png"}}),
        product("b", {{"iconVariants", {{"ios", "https://cdn.example.com/b.png"}}}}),
        product("c", {{"iconVariants", {{"web", "/w.png"}}}, {"iconUrl", "icons/c.png"}}),
        product("d", {{"iconVariants", {{"ios", ""}}}, {"iconUrl", "/kept.png"}}),
        product("e"),
    });
    EXPECT_EQ(apps[0].iconUrl, "https://api.example.com/icons/a.png");
    EXPECT_EQ(apps[1].iconUrl, "https://cdn.example.com/b.png");
    EXPECT_EQ(apps[2].iconUrl, "https://api.example.com/base/icons/c.png");
    EXPECT_EQ(apps[3].iconUrl, "/kept.png");
    EXPECT_FALSE(apps[4].iconUrl);
    EXPECT_EQ(
        VantorProducts::parse(nlohmann::json{{"products", {product("x", {{"iconUrl", "/i.png"}})}}}.dump(),
                              std::nullopt)[0]
            .iconUrl,
        "/i.png");
}

TEST(VantorProducts, TrackIDNeedsText) {
    const auto apps =
        parsed({product("1", {{"appStore", {{"trackId", "123"}}}}),
                product("2", {{"appStore", {{"trackId", ""}}}}), product("3", {{"appStore", nullptr}})});
    EXPECT_EQ(apps[0].trackID(), "123");
    EXPECT_FALSE(apps[1].trackID());
    EXPECT_FALSE(apps[2].trackID());
}

TEST(VantorProducts, ListAsksForAppsAndRefusesUnreadableAnswers) {
    FakeHTTPServer server;
    VantorSyncClient client{server.baseURL(), [](std::stop_token) { return std::string("t"); },
                            std::make_shared<CurlHTTPClient>(), 4, std::nullopt};
    server.on("GET", "/v1/products", FakeResponse::json({{"products", {product("1")}}}));
    EXPECT_EQ(VantorProducts::list(client).size(), 1u);
    EXPECT_EQ(
        server.lastRequest().target,
        "/v1/"
        "products?type=app&limit=200&includePriority=false&includeLatestUpdates=false&includeSupport=false");

    for (const auto& body :
         {nlohmann::json::object(), nlohmann::json{{"products", {product("1", {{"isStarred", "yes"}})}}},
          nlohmann::json{{"products", {product("1", {{"appStore", {{"trackId", 5}}}})}}},
          nlohmann::json{{"products", {{{"id", "1"}}}}}}) {
        server.on("GET", "/v1/products", FakeResponse::json(body));
        try {
            VantorProducts::list(client);
            ADD_FAILURE() << body;
        } catch (const SyncError& error) {
            EXPECT_EQ(error.kind(), SyncError::Kind::badResponse);
            EXPECT_EQ(error.message().rfind("products: ", 0), 0u) << error.message();
        }
    }
}

TEST(VantorProducts, StarringSendsExactlyTheFlag) {
    FakeHTTPServer server;
    VantorSyncClient client{server.baseURL(), [](std::stop_token) { return std::string("t"); },
                            std::make_shared<CurlHTTPClient>(), 4, std::nullopt};
    server.on("PATCH", "/v1/products/p 1", FakeResponse{204, {}, ""});
    VantorProducts::setStarred("p 1", true, client);
    EXPECT_EQ(server.lastRequest().body, R"({"isStarred":true})");
    EXPECT_EQ(server.lastRequest().target, "/v1/products/p%201");
    VantorProducts::setStarred("p 1", false, client);
    EXPECT_EQ(server.lastRequest().body, R"({"isStarred":false})");
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json");
}

TEST(VantorProducts, IconsComeOverHTTPSOnlyAndWithinTheLimit) {
    FakeHTTPServer server;
    CurlHTTPClient http;
    server.on("GET", "/small.png", FakeResponse{200, {}, "png"});
    server.on("GET", "/huge.png",
              FakeResponse{200, {}, std::string(VantorProducts::maximumIconBytes + 1, 'x')});
    EXPECT_EQ(VantorProducts::fetchIcon(server.baseURL() + "/small.png", http), "png");
    EXPECT_FALSE(VantorProducts::fetchIcon(server.baseURL() + "/huge.png", http));
    EXPECT_FALSE(VantorProducts::fetchIcon(server.baseURL() + "/missing.png", http));
    EXPECT_FALSE(VantorProducts::fetchIcon("http://icons.example.com/a.png", http));
    EXPECT_FALSE(VantorProducts::fetchIcon("file:///etc/passwd", http));
}
