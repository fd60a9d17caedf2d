#include <thread>

#include "store/StoreFixture.h"

using namespace lumo;

namespace {

using StoreConcurrency = lumo::testing::StoreFixture;

} // namespace

// The window and the server each hold a store on the same file and write at the same moment.
TEST_F(StoreConcurrency, TwoConnectionsWritingAtOnceLoseNothing) {
    addApp("a");
    LumoStore other(path, clock);
    constexpr int rounds = 30;
    auto writer = [&](LumoStore& writing, const std::string& side) {
        for (int i = 0; i < rounds; ++i) {
            const std::string term = side + " term " + std::to_string(i);
            const auto keyword = writing.addKeyword("a", i % 2 ? "de" : "us", term, std::nullopt,
                                                    std::nullopt, std::nullopt, side);
            writing.saveCheck({term, "us", static_cast<double>(i), i, 10, 20, 30, {}, std::nullopt},
                              keyword.id);
            writing.saveAdsPopularity(
                {{"us", term, "2025-01-05", i, std::nullopt, std::nullopt, std::nullopt},
                 {"de", term, "2025-01-05", i, std::nullopt, std::nullopt, std::nullopt}},
                i);
            writing.setAppSetting("a", side + ":" + std::to_string(i), "value", i);
            writing.transaction([&] {
                writing.saveRelease("a", side + std::to_string(i), i, "owner", std::nullopt);
                writing.recordPriceChanges({{"a", side, {}, {}, "USA", "USD", {}, 1.0 * i, 1.0 * i}});
            });
        }
    };
    std::exception_ptr failures[2];
    std::thread first([&] {
        try {
            writer(*store, "window");
        } catch (...) {
            failures[0] = std::current_exception();
        }
    });
    std::thread second([&] {
        try {
            writer(other, "server");
        } catch (...) {
            failures[1] = std::current_exception();
        }
    });
    first.join();
    second.join();
    for (const auto& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            FAIL() << error.what();
        }
    }
    const auto count = [&](const char* table) {
        return *raw->query(std::string("SELECT COUNT(*) n FROM ") + table).front().intValue("n");
    };
    EXPECT_EQ(count("keywords"), 2 * rounds);
    EXPECT_EQ(count("checks"), 2 * rounds);
    EXPECT_EQ(count("ads_popularity"), 4 * rounds);
    EXPECT_EQ(count("app_settings"), 2 * rounds);
    EXPECT_EQ(count("releases"), 2 * rounds);
    EXPECT_EQ(count("price_changes"), 2 * rounds);
    EXPECT_EQ(store->app("a")->countries, (std::vector<std::string>{"us", "de"}));
}
