#pragma once

#include "platform/BrowserOpener.h"
#include "signin/MemberAuthBrowser.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumo {

// Opens the sign-in page in the member's browser and waits for the desktop's scheme handler to
// hand the callback back (SignInCallbackListener). One sign-in at a time per browser; a stop
// request ends the wait with browserCancelled. The member's own browser shares its cookies with
// this sign-in: no private browser session exists on this platform.
class SystemMemberAuthBrowser final : public MemberAuthBrowser {
public:
    // The socket path defaults to SignInCallbackListener::defaultSocketPath().
    explicit SystemMemberAuthBrowser(std::shared_ptr<BrowserOpener> opener,
                                     std::optional<std::string> socketPath = std::nullopt);

    std::string authenticate(const std::string& url, const std::string& callbackScheme,
                             std::stop_token stop) override;

private:
    std::shared_ptr<BrowserOpener> opener_;
    std::optional<std::string> socketPath_;
    std::mutex mutex_;
    bool active_ = false;
};

} // namespace lumo
