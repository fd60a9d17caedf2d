#include "ads/AppleAdsFixture.h"

namespace lumo::testing {
namespace {

class AppleAdsAccountsTests : public AppleAdsFixture {
protected:
    std::unique_ptr<AppleAds> unscoped = makeClient(std::nullopt);
};

TEST_F(AppleAdsAccountsTests, TheOnlyReadableAccountIsResolvedOnceAndKept) {
    apple.queue(FakeAppleAds::aclsPath, {FakeResponse::json({{"result", {{"acls", {{{"adAccount", {{"id", 123}}}}}}}}})});
    EXPECT_EQ(unscoped->resolveAccount(), 123);
    EXPECT_EQ(unscoped->account(), 123);
    unscoped->suggestions(1, {}, {"chess"}, 5);
    EXPECT_EQ(unscoped->resolveAccount(), 123);
    EXPECT_EQ(apple.requests(FakeAppleAds::aclsPath).size(), 1u);
    EXPECT_EQ(apple.requests(FakeAppleAds::suggestionsPath).front().header("X-AP-Context"), "adAccountId=123");
}

TEST_F(AppleAdsAccountsTests, NoAccountOrSeveralAccountsAreClearErrors) {
    apple.setAccounts({});
    EXPECT_EQ(errorOf([&] { unscoped->resolveAccount(); }).description(),
              "Unexpected data: This Apple Ads key can't read any ad account.");

    apple.setAccounts({{1, "One"}, {2, "Two"}, {3, "Three"}});
    for (int call = 0; call < 2; ++call) {
        const LumoError error = errorOf([&] { unscoped->popularity({"chess"}, {"us"}, "2024-06-02", "2024-06-08"); });
        EXPECT_EQ(error.message(), "Pick which Apple Ads account to use in Settings → Apple Ads.");
    }
    EXPECT_EQ(unscoped->account(), std::nullopt);
    EXPECT_EQ(apple.requests(FakeAppleAds::aclsPath).size(), 3u); // listed again on each call
    EXPECT_TRUE(apple.requests(FakeAppleAds::popularityPath).empty());
}

TEST_F(AppleAdsAccountsTests, AChosenAccountIsNeverLookedUpButAllAccountsCanBeListed) {
    apple.setAccounts({{7, "Seven"}, {42, "Main"}});
    ads->popularity({"chess"}, {"us"}, "2024-06-02", "2024-06-08");
    EXPECT_TRUE(apple.requests(FakeAppleAds::aclsPath).empty());
    EXPECT_EQ(apple.requests(FakeAppleAds::popularityPath).front().header("X-AP-Context"), "adAccountId=42");

    const std::vector<AdAccount> expected = {{7, "Seven", {"API Account Read Only"}}, {42, "Main", {"API Account Read Only"}}};
    EXPECT_EQ(ads->accounts(), expected);
    EXPECT_EQ(ads->account(), 42);
}

} // namespace
} // namespace lumo::testing
