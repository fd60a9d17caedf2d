#include "base/LumoError.h"

namespace lumo {

LumoError::LumoError(Kind kind, int status, std::string message, const std::string& description)
    : std::runtime_error(description), kind_(kind), status_(status), message_(std::move(message)),
      description_(description) {}

LumoError LumoError::network(std::string message) {
    const std::string description = "Network problem: " + message;
    return LumoError(Kind::network, 0, std::move(message), description);
}

LumoError LumoError::http(int status, std::string message) {
    const std::string description = "Apple returned " + std::to_string(status) + ". " + message;
    return LumoError(Kind::http, status, std::move(message), description);
}

LumoError LumoError::notFound(std::string message) {
    const std::string description = message;
    return LumoError(Kind::notFound, 0, std::move(message), description);
}

LumoError LumoError::badData(std::string message) {
    const std::string description = "Unexpected data: " + message;
    return LumoError(Kind::badData, 0, std::move(message), description);
}

LumoError LumoError::missingCredentials() {
    return LumoError(Kind::missingCredentials, 0, {},
                     "Sign in with Vantor to reach App Store Connect (Vantor Lumo \u2192 Settings).");
}

} // namespace lumo
