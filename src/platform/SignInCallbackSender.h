#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The scheme handler's half of the sign-in callback: hands the URL the browser opened to the
// program's waiting sign-in (see SocketSignInCallbackListener).
enum class SignInCallbackDelivery { accepted, refused, nobodyWaiting };

SignInCallbackDelivery deliverSignInCallback(const std::string& socketPath, std::string_view url);

} // namespace lumo
