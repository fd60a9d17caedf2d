#pragma once

#include <stdexcept>
#include <string>

namespace lumo {

// The core library's error. Its text is the whole sentence the window and the agents see.
class LumoError : public std::runtime_error {
public:
    enum class Kind { network, http, notFound, badData, missingCredentials };

    static LumoError network(std::string message);
    static LumoError http(int status, std::string message);
    static LumoError notFound(std::string message);
    static LumoError badData(std::string message);
    static LumoError missingCredentials();

    Kind kind() const noexcept { return kind_; }
    int status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }
    // The whole text; what() ends at the first NUL the message may hold.
    const std::string& description() const noexcept { return description_; }

    bool operator==(const LumoError& other) const noexcept {
        return kind_ == other.kind_ && status_ == other.status_ && message_ == other.message_;
    }

protected:
    LumoError(Kind kind, int status, std::string message, const std::string& description);

private:
    Kind kind_;
    int status_;
    std::string message_;
    std::string description_;
};

} // namespace lumo
