#include "base/LumoError.h"
#include "store/StoreFixture.h"

using namespace lumo;

namespace {

class StoreReleases : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
    }
    Release only() {
        const auto releases = store->releases("a");
        EXPECT_EQ(releases.size(), 1u);
        return releases.front();
    }
};

} // namespace

TEST_F(StoreReleases, SourcesOverwriteEachOtherByPrecedence) {
    // stored source, new source, whether the new date replaces the stored one
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"owner", "owner", true},  {"owner", "store", false}, {"owner", "sales", false},
        {"owner", "asc", false},   {"store", "owner", true},  {"store", "store", false},
        {"store", "sales", false}, {"store", "asc", false},   {"sales", "owner", true},
        {"sales", "store", true},  {"sales", "sales", false}, {"sales", "asc", false},
        {"asc", "owner", true},    {"asc", "store", true},    {"asc", "sales", false},
        {"asc", "asc", false},
    };
    for (const auto& [stored, incoming, replaces] : cases) {
        raw->exec("DELETE FROM releases");
        store->saveRelease("a", "1.2", 100, stored, "first");
        const int64_t id = only().id;
        store->saveRelease("a", "1.2", 200, incoming, std::nullopt);
        const Release release = only();
        EXPECT_EQ(release.id, id);
        EXPECT_EQ(release.liveAt, replaces ? 200 : 100) << stored << " then " << incoming;
        EXPECT_EQ(release.source, replaces ? incoming : stored);
        EXPECT_EQ(release.note, replaces ? std::nullopt : std::optional<std::string>("first"));
    }
}

TEST_F(StoreReleases, ReleasesAreNewestFirst) {
    store->saveRelease("a", "1.0", 100, "sales", std::nullopt);
    store->saveRelease("a", "2.0", 300, "owner", "big one");
    store->saveRelease("a", "1.5", 200, "store", std::nullopt);
    std::vector<std::string> versions;
    for (const auto& release : store->releases("a"))
        versions.push_back(release.version);
    EXPECT_EQ(versions, (std::vector<std::string>{"2.0", "1.5", "1.0"}));
    EXPECT_THROW(store->saveRelease("nobody", "1.0", 1, "owner", std::nullopt), LumoError);
}

TEST_F(StoreReleases, PriceChangesAreStoredAllOrNone) {
    const PriceChange change{"a", "p1", "SKU1", "Pro", "DEU", "EUR", 3.99, 4.99, 100};
    EXPECT_THROW(store->recordPriceChanges(
                     {change, change, PriceChange{"nobody", "p", {}, {}, "USA", "USD", {}, 1, 1}}),
                 LumoError);
    EXPECT_TRUE(store->priceChanges("a").empty());
    store->recordPriceChanges({});
    EXPECT_TRUE(store->priceChanges("a").empty());
}

TEST_F(StoreReleases, PriceChangesAreNewestFirstThenByNameAndTerritory) {
    store->recordPriceChanges({{"a", "p1", std::nullopt, "Pro", "USA", "USD", 1.99, 2.99, 100},
                               {"a", "p1", std::nullopt, "Pro", "DEU", "EUR", 1.99, 2.99, 100},
                               {"a", "p2", std::nullopt, std::nullopt, "USA", "USD", std::nullopt, 0.99, 100},
                               {"a", "p3", "S3", "Basic", "USA", "USD", 0.49, 0.99, 200}});
    std::vector<std::string> order;
    for (const auto& change : store->priceChanges("a"))
        order.push_back(change.purchaseID + "/" + change.territory);
    EXPECT_EQ(order, (std::vector<std::string>{"p3/USA", "p2/USA", "p1/DEU", "p1/USA"}));
    EXPECT_EQ(store->priceChanges("a")[1].before, std::nullopt);
    EXPECT_EQ(store->priceChanges("a")[0],
              (PriceChange{"a", "p3", "S3", "Basic", "USA", "USD", 0.49, 0.99, 200}));
}
