#include "asc/ASCTokenSource.h"

#include "asc/ASCCredentials.h"
#include "base/Clock.h"

namespace lumo {

namespace {

// A token signed now is good for 600 s; handing it out for 540 s leaves every request a minute.
constexpr double localTokenReuse = 540;

} // namespace

ASCTokenSource::ASCTokenSource(Kind kind, Fetch fetch) : kind_(std::move(kind)), fetch_(std::move(fetch)) {}

std::shared_ptr<ASCTokenSource> ASCTokenSource::localKey(const ASCCredentials& credentials,
                                                         const Clock& clock) {
    return std::make_shared<ASCTokenSource>(
        Kind::localKey(credentials.keyID), [credentials, &clock](std::stop_token) {
            std::string token = credentials.jwt(clock.now());
            return Fetched{std::move(token), clock.now() + localTokenReuse, std::nullopt};
        });
}

std::string ASCTokenSource::token(double now, std::stop_token stop) {
    {
        const std::lock_guard lock(mutex_);
        if (cached_ && cached_->expiry > now) return cached_->token;
    }
    Fetched fetched = fetch_(std::move(stop));
    const std::lock_guard lock(mutex_);
    cached_ = Cached{fetched.token, fetched.expiry};
    if (fetched.vendorID) vendorID_ = std::move(fetched.vendorID);
    return std::move(fetched.token);
}

void ASCTokenSource::invalidate() {
    const std::lock_guard lock(mutex_);
    cached_.reset();
}

std::optional<std::string> ASCTokenSource::vendorID() const {
    const std::lock_guard lock(mutex_);
    return vendorID_;
}

} // namespace lumo
