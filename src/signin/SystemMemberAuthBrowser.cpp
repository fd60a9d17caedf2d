#include "signin/SystemMemberAuthBrowser.h"

#include "platform/SignInCallbackListener.h"
#include "signin/MemberAuthError.h"

namespace lumo {

SystemMemberAuthBrowser::SystemMemberAuthBrowser(std::shared_ptr<BrowserOpener> opener,
                                                 std::optional<std::string> socketPath)
    : opener_(std::move(opener)),
      socketPath_(socketPath ? std::move(socketPath) : SignInCallbackListener::defaultSocketPath()) {}

std::string SystemMemberAuthBrowser::authenticate(const std::string& url, const std::string& callbackScheme,
                                                  std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (active_) throw MemberAuthError::browserUnavailable();
        active_ = true;
    }
    struct Release {
        SystemMemberAuthBrowser& browser;
        ~Release() {
            std::lock_guard lock(browser.mutex_);
            browser.active_ = false;
        }
    } release{*this};

    // A sign-in cancelled before it began does not open the browser.
    if (stop.stop_requested()) throw MemberAuthError::browserCancelled();
    if (!socketPath_ || !opener_) throw MemberAuthError::browserUnavailable();
    std::optional<SignInCallbackListener> listener;
    try {
        listener.emplace(*socketPath_);
    } catch (const std::exception&) {
        throw MemberAuthError::browserUnavailable();
    }
    if (!opener_->open(url)) throw MemberAuthError::browserUnavailable();
    auto callback = listener->waitForCallback(callbackScheme, stop);
    if (!callback) throw MemberAuthError::browserCancelled();
    return *callback;
}

} // namespace lumo
