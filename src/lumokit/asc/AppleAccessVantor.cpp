// The choice between the developer's own key and App Store Connect access through the web service.
#include "asc/AppleAccess.h"

namespace lumo {

std::shared_ptr<AppStoreConnect> AppleAccess::vantorClient(const VantorAccount& account,
                                                           VantorAccount::Server server,
                                                           std::shared_ptr<HTTPClient> http,
                                                           std::string_view base) {
    return std::make_shared<AppStoreConnect>(ASCTokenSource::service(account.client(server)), std::move(http),
                                             base);
}

std::shared_ptr<AppStoreConnect> AppleAccess::client(const VantorAccount& account,
                                                     VantorAccount::Server server,
                                                     std::shared_ptr<HTTPClient> http, const Clock& clock,
                                                     std::string_view base) {
    if (const auto credentials = ASCCredentials::fromEnvironment())
        return localClient(*credentials, std::move(http), clock, base);
    try {
        return vantorClient(account, server, std::move(http), base);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace lumo
