#pragma once

#include "base/BrowserOpener.h"
#include "base/SignInCallbackListener.h"
#include "signin/MemberAuthBrowser.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumo {

// Opens the sign-in page in the member's browser and waits for the desktop's scheme handler to
// hand the callback back to a listener started before the page opens. One sign-in at a time per
// browser; a stop request ends the wait with browserCancelled. The member's own browser shares its
// cookies with this sign-in: no private browser session exists on this platform.
class SystemMemberAuthBrowser final : public MemberAuthBrowser {
public:
    SystemMemberAuthBrowser(std::shared_ptr<BrowserOpener> opener, ListenForSignInCallback listen);

    std::string authenticate(const std::string& url, const std::string& callbackScheme,
                             std::stop_token stop) override;

private:
    std::shared_ptr<BrowserOpener> opener_;
    ListenForSignInCallback listen_;
    std::mutex mutex_;
    bool active_ = false;
};

} // namespace lumo
