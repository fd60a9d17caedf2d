#include "platform/SignInCallbackSender.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumo {

SignInCallbackDelivery deliverSignInCallback(const std::string& socketPath, std::string_view url) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return SignInCallbackDelivery::nobodyWaiting;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const int connection = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (connection < 0) return SignInCallbackDelivery::nobodyWaiting;
    const timeval timeout{5, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);

    auto result = SignInCallbackDelivery::nobodyWaiting;
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        result = SignInCallbackDelivery::refused;
        if (::send(connection, url.data(), url.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(url.size())) {
            char answer[16] = {};
            const ssize_t length = ::recv(connection, answer, sizeof answer, 0);
            if (length > 0 && std::string_view(answer, static_cast<size_t>(length)) == "accepted")
                result = SignInCallbackDelivery::accepted;
        }
    }
    ::close(connection);
    return result;
}

} // namespace lumo
