#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "base/CurlHTTPClient.h"
#include "base/LumoError.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/ManualClock.h"
#include "fakes/TestKeys.h"

namespace lumo::testing {

// A client with a fresh P-256 key against the fake Apple identity service and Apple Ads API, on a
// manual clock whose sleeper records every wait. Token requests the fake refused fail the test.
class AppleAdsFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& problem : apple.problems()) ADD_FAILURE() << "Token request refused: " << problem;
    }

    std::unique_ptr<AppleAds> makeClient(std::optional<std::int64_t> account = 42) {
        AppleAdsCredentials withAccount = credentials;
        withAccount.adAccountID = account;
        return std::make_unique<AppleAds>(withAccount, http, clock, sleeper, apple.endpoints());
    }

    // The LumoError `call` throws; a failure when it throws none.
    static LumoError errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const LumoError& error) {
            return error;
        }
        ADD_FAILURE() << "Expected a LumoError.";
        return LumoError::badData("(none)");
    }

    static inline const TestKey key = TestKey::generate();
    AppleAdsCredentials credentials{"SEARCHADS.client-1", "SEARCHADS.team-1", "key-1", key.pkcs8PEM,
                                    std::nullopt, std::nullopt};
    FakeAppleAds apple{{key.publicPEM, "SEARCHADS.client-1", "SEARCHADS.team-1", "key-1"}};
    ManualClock clock;
    RecordingSleeper sleeper{&clock};
    std::shared_ptr<CurlHTTPClient> http = std::make_shared<CurlHTTPClient>();
    std::unique_ptr<AppleAds> ads = makeClient();
};

} // namespace lumo::testing
