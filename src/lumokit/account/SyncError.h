#pragma once

#include <stdexcept>
#include <string>

namespace lumo {

// The failures of the service client, the account layer and the service sync. The text (what())
// is the sentence the window and the agents see.
class SyncError : public std::runtime_error {
public:
    enum class Kind { server, badResponse, notEmpty, notSignedIn, insecureServiceURL };

    static SyncError server(int status, std::string message);
    static SyncError badResponse(std::string text);
    static SyncError notEmpty(std::string text);
    static SyncError notSignedIn();
    // "LUMO_VANTOR_URL" names an address the member's token must not go to.
    static SyncError insecureServiceURL();

    Kind kind() const noexcept { return kind_; }
    int status() const noexcept { return status_; }
    const std::string& message() const noexcept { return message_; }

    bool operator==(const SyncError& other) const noexcept {
        return kind_ == other.kind_ && status_ == other.status_ && message_ == other.message_;
    }

private:
    SyncError(Kind kind, int status, std::string message, const std::string& text);

    Kind kind_;
    int status_;
    std::string message_;
};

} // namespace lumo
