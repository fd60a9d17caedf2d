#pragma once

#include "asc/ASCCredentials.h"
#include "asc/AppStoreConnect.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "base/LumoError.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/ManualClock.h"
#include "fakes/TestKeys.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace lumo::testing {

// A client signing with a fresh P-256 key against the fake App Store Connect API. Every request
// the fake answered must have carried a valid token.
class ASCFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& problem : api.tokenProblems())
            ADD_FAILURE() << "Token refused: " << problem;
    }

    // The LumoError `call` throws; a failure when it throws nothing.
    static LumoError errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const LumoError& error) {
            return error;
        }
        ADD_FAILURE() << "Expected a LumoError.";
        return LumoError::badData("(none)");
    }

    // The requests of one method, as "METHOD target".
    std::vector<std::string> sent(const std::string& method = "") const {
        std::vector<std::string> lines;
        for (const RecordedRequest& request : api.requests()) {
            if (method.empty() || request.method == method)
                lines.push_back(request.method + " " + request.target);
        }
        return lines;
    }

    TestKey key = TestKey::generate();
    ASCCredentials credentials = ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM);
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    ManualClock clock;
    std::shared_ptr<CurlHTTPClient> http = std::make_shared<CurlHTTPClient>();
    std::shared_ptr<AppStoreConnect> client =
        AppleAccess::localClient(credentials, http, clock, api.baseURL());
};

} // namespace lumo::testing
