#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace lumo {

// Receives the browser's sign-in callback for one sign-in: it listens from its creation, before the
// browser opens, until it is destroyed.
class SignInCallbackListener {
public:
    virtual ~SignInCallbackListener() = default;

    // The first URL of the given scheme that arrives; other messages are refused and the wait goes
    // on. None when a stop is requested. After one URL was taken, no other is accepted.
    virtual std::optional<std::string> waitForCallback(std::string_view scheme, std::stop_token stop) = 0;
};

// Starts listening for one sign-in's callback. Throws std::runtime_error when nothing can listen.
using ListenForSignInCallback = std::function<std::unique_ptr<SignInCallbackListener>()>;

} // namespace lumo
