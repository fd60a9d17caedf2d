#pragma once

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
};

} // namespace lumo
