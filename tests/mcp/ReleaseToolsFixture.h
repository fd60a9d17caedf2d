#pragma once

#include "account/VantorAccount.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeVantorService.h"
#include "mcp/ToolCallFixture.h"
#include "platform/InMemorySecretStore.h"

#include <map>
#include <memory>
#include <string>

namespace lumo::testing {

// Tool calls on a server that may reach App Store Connect and the web service, both loopback fakes.
// The member is signed in through the environment's service address and token unless a test
// clears `vantorEnvironment`.
class ReleaseToolsFixture : public ToolCallFixture {
protected:
    void TearDown() override {
        ToolCallFixture::TearDown();
        for (const std::string& problem : api.tokenProblems())
            ADD_FAILURE() << "Token refused: " << problem;
    }

    // A server with or without App Store Connect; the web service's account is always there.
    MCPServer& serverWith(bool withASC) {
        account = std::make_unique<VantorAccount>(
            secrets, std::make_shared<CurlHTTPClient>(), clock,
            [this](const std::string& name) -> std::optional<std::string> {
                const auto found = vantorEnvironment.find(name);
                return found == vantorEnvironment.end() ? std::nullopt : std::optional(found->second);
            },
            VantorServerURLs{service.baseURL(), service.baseURL()});
        clients.asc = withASC ? asc.get() : nullptr;
        clients.vantor = account.get();
        return server(false);
    }

    FakeVantorService service;
    std::map<std::string, std::string> vantorEnvironment = {{"LUMO_VANTOR_URL", service.baseURL()},
                                                            {"LUMO_VANTOR_TOKEN", "member-token"}};
    InMemorySecretStore secrets;
    std::unique_ptr<VantorAccount> account;

    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    std::shared_ptr<AppStoreConnect> asc =
        AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                 std::make_shared<CurlHTTPClient>(), clock, api.baseURL());
};

} // namespace lumo::testing
