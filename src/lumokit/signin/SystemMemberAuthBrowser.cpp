#include "signin/SystemMemberAuthBrowser.h"

#include "signin/MemberAuthError.h"

namespace lumo {

SystemMemberAuthBrowser::SystemMemberAuthBrowser(std::shared_ptr<BrowserOpener> opener,
                                                 ListenForSignInCallback listen)
    : opener_(std::move(opener)), listen_(std::move(listen)) {}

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
    if (!listen_ || !opener_) throw MemberAuthError::browserUnavailable();
    std::unique_ptr<SignInCallbackListener> listener;
    try {
        listener = listen_();
    } catch (const std::exception&) {
        throw MemberAuthError::browserUnavailable();
    }
    if (!listener) throw MemberAuthError::browserUnavailable();
    if (!opener_->open(url)) throw MemberAuthError::browserUnavailable();
    auto callback = listener->waitForCallback(callbackScheme, stop);
    if (!callback) throw MemberAuthError::browserCancelled();
    return *callback;
}

} // namespace lumo
