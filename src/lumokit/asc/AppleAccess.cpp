#include "asc/AppleAccess.h"

namespace lumo {

std::shared_ptr<AppStoreConnect> AppleAccess::localClient(const ASCCredentials& credentials,
                                                          std::shared_ptr<HTTPClient> http,
                                                          const Clock& clock, std::string_view base) {
    return std::make_shared<AppStoreConnect>(ASCTokenSource::localKey(credentials, clock), std::move(http),
                                             base, clock);
}

} // namespace lumo
