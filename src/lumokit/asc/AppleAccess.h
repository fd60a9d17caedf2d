#pragma once

#include "account/VantorAccount.h"
#include "asc/ASCCredentials.h"
#include "asc/AppStoreConnect.h"

#include <memory>
#include <string_view>

namespace lumo {

class Clock;
class HTTPClient;

// Builds App Store Connect clients. Nothing is sent until the first request.
struct AppleAccess {
    AppleAccess() = delete;

    // A client whose tokens are signed with the developer's own key.
    static std::shared_ptr<AppStoreConnect>
    localClient(const ASCCredentials& credentials, std::shared_ptr<HTTPClient> http, const Clock& clock,
                std::string_view base = AppStoreConnect::productionBase);

    // A client whose tokens come from the web service for the signed-in member
    // (AppleAccessVantor.cpp). Throws what VantorAccount::client throws; nothing is sent yet.
    static std::shared_ptr<AppStoreConnect>
    vantorClient(const VantorAccount& account, VantorAccount::Server server, std::shared_ptr<HTTPClient> http,
                 std::string_view base = AppStoreConnect::productionBase);
    // The local key named by "LUMO_ASC_CONFIG" when it reads, else the web service, else none.
    static std::shared_ptr<AppStoreConnect> client(const VantorAccount& account, VantorAccount::Server server,
                                                   std::shared_ptr<HTTPClient> http, const Clock& clock,
                                                   std::string_view base = AppStoreConnect::productionBase);
};

} // namespace lumo
