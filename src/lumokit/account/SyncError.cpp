#include "account/SyncError.h"

namespace lumo {

SyncError::SyncError(Kind kind, int status, std::string message, const std::string& text)
    : std::runtime_error(text), kind_(kind), status_(status), message_(std::move(message)) {}

SyncError SyncError::server(int status, std::string message) {
    const std::string text = "Vantor returned " + std::to_string(status) + ". " + message;
    return SyncError(Kind::server, status, std::move(message), text);
}

SyncError SyncError::badResponse(std::string text) {
    const std::string description = "Unexpected answer from Vantor: " + text;
    return SyncError(Kind::badResponse, 0, std::move(text), description);
}

SyncError SyncError::notEmpty(std::string text) {
    const std::string description = text;
    return SyncError(Kind::notEmpty, 0, std::move(text), description);
}

SyncError SyncError::notSignedIn() {
    return SyncError(Kind::notSignedIn, 0, {}, "Sign in with Vantor first.");
}

SyncError SyncError::insecureServiceURL() {
    return SyncError(
        Kind::insecureServiceURL, 0, {},
        "LUMO_VANTOR_URL must be an https address, since it receives your Vantor token. Change it to "
        "https, or unset it to use your Vantor sign-in.");
}

} // namespace lumo
