#pragma once

#include "base/SignInCallbackListener.h"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace lumo {

// Receives the browser's sign-in callback from the scheme handler ("vantor-lumo-callback", run by
// the desktop for "vantor-lumo:" links) over a Unix socket that exists only while a sign-in waits:
// in a folder only this user can enter, readable and writable by this user only, and accepting
// messages only from processes of this user.
class SocketSignInCallbackListener final : public SignInCallbackListener {
public:
    // "$XDG_RUNTIME_DIR/vantor-lumo/sign-in.sock"; none without XDG_RUNTIME_DIR.
    static std::optional<std::string> defaultSocketPath();
    // Starts a listener on the socket path for each sign-in; throws when there is no path.
    static ListenForSignInCallback listeningOn(std::optional<std::string> socketPath = defaultSocketPath());

    // Creates the folder (0700) and the socket (0600). A socket left behind by a process that
    // ended is replaced. Throws std::runtime_error when another sign-in is waiting on it, or the
    // folder is not this user's own.
    explicit SocketSignInCallbackListener(std::string socketPath);
    ~SocketSignInCallbackListener() override; // closes and removes the socket
    SocketSignInCallbackListener(const SocketSignInCallbackListener&) = delete;
    SocketSignInCallbackListener& operator=(const SocketSignInCallbackListener&) = delete;

    std::optional<std::string> waitForCallback(std::string_view scheme, std::stop_token stop) override;

    // Longest callback URL taken.
    static constexpr size_t maximumLength = 8192;

private:
    std::optional<std::string> receive(int connection, std::string_view scheme, int stopEvent);

    std::string socketPath_;
    int socket_ = -1;
    bool delivered_ = false;
};

} // namespace lumo
