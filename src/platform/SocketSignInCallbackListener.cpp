#include "platform/SocketSignInCallbackListener.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumo {

namespace {

// How long a connected handler may take to send its one message.
constexpr int messageTimeoutMilliseconds = 2000;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("The sign-in socket path is too long.");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void prepareFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Could not create the sign-in socket folder.");
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 0077) != 0)
        throw std::runtime_error("The sign-in socket folder is not private to this user.");
}

// True when a live process is listening at the path.
bool someoneListens(const sockaddr_un& address) {
    FileDescriptor probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool isFromThisUser(int connection) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == ::getuid();
}

// Schemes are ASCII, compared without regard to letter case.
bool hasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) !=
            std::tolower(static_cast<unsigned char>(scheme[i])))
            return false;
    return true;
}

void reply(int connection, std::string_view answer) {
    [[maybe_unused]] const auto sent = ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
}

} // namespace

std::optional<std::string> SocketSignInCallbackListener::defaultSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/') return std::nullopt;
    return (std::filesystem::path(runtime) / "vantor-lumo" / "sign-in.sock").string();
}

ListenForSignInCallback SocketSignInCallbackListener::listeningOn(std::optional<std::string> socketPath) {
    return [socketPath = std::move(socketPath)]() -> std::unique_ptr<SignInCallbackListener> {
        if (!socketPath) throw std::runtime_error("There is no runtime folder for the sign-in socket.");
        return std::make_unique<SocketSignInCallbackListener>(*socketPath);
    };
}

SocketSignInCallbackListener::SocketSignInCallbackListener(std::string socketPath)
    : socketPath_(std::move(socketPath)) {
    prepareFolder(std::filesystem::path(socketPath_).parent_path());
    const sockaddr_un address = addressOf(socketPath_);
    socket_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket_ < 0) throw std::runtime_error("Could not open the sign-in socket.");

    // Bound with the process's umask (changing it would race other threads' file creation); the
    // folder is private, so nobody else can reach the socket before it is narrowed to 0600.
    int bound = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (bound != 0 && errno == EADDRINUSE && !someoneListens(address)) {
        ::unlink(socketPath_.c_str());
        bound = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    if (bound != 0 || ::chmod(socketPath_.c_str(), 0600) != 0 || ::listen(socket_, 4) != 0) {
        ::close(socket_);
        throw std::runtime_error("Another sign-in is already waiting for its callback.");
    }
}

SocketSignInCallbackListener::~SocketSignInCallbackListener() {
    ::close(socket_);
    ::unlink(socketPath_.c_str());
}

std::optional<std::string> SocketSignInCallbackListener::waitForCallback(std::string_view scheme,
                                                                         std::stop_token stop) {
    if (delivered_) return std::nullopt;
    FileDescriptor stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    const std::stop_callback onStop(stop, [&stopEvent] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopEvent.get(), &one, sizeof one);
    });
    while (!stop.stop_requested()) {
        pollfd watched[] = {{socket_, POLLIN, 0}, {stopEvent.get(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (watched[1].revents != 0) break;
        FileDescriptor connection(::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.get() < 0) continue;
        if (!isFromThisUser(connection.get())) continue;
        if (auto url = receive(connection.get(), scheme, stopEvent.get())) {
            delivered_ = true;
            return url;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SocketSignInCallbackListener::receive(int connection, std::string_view scheme,
                                                                 int stopEvent) {
    pollfd watched[] = {{connection, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    if (::poll(watched, 2, messageTimeoutMilliseconds) <= 0 || watched[1].revents != 0) return std::nullopt;
    std::string message(maximumLength + 1, '\0');
    const ssize_t length = ::recv(connection, message.data(), message.size(), MSG_DONTWAIT);
    if (length <= 0 || static_cast<size_t>(length) > maximumLength) {
        reply(connection, "refused");
        return std::nullopt;
    }
    message.resize(static_cast<size_t>(length));
    if (!hasScheme(message, scheme)) {
        reply(connection, "refused");
        return std::nullopt;
    }
    reply(connection, "accepted");
    return message;
}

} // namespace lumo
