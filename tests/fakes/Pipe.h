#pragma once

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace lumo::testing {

// A pipe between a test and a child process: one end goes to the child, the test keeps the other.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        closeWrite();
        if (read >= 0) ::close(read);
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
    // Everything written until every write end is closed.
    std::string drain() {
        closeWrite();
        std::string text;
        std::array<char, 4096> buffer{};
        for (ssize_t got; (got = ::read(read, buffer.data(), buffer.size())) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            text.append(buffer.data(), static_cast<size_t>(got));
        }
        return text;
    }
    // Whether something can be read within the time, without reading it.
    bool becomesReadable(int milliseconds = 30'000) const {
        pollfd watch{read, POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&watch, 1, milliseconds);
            if (ready < 0 && errno == EINTR) continue;
            return ready > 0 && (watch.revents & POLLIN) != 0;
        }
    }
    // One line, without waiting for the writer to close.
    std::string line() {
        std::string text;
        for (char c; ::read(read, &c, 1) == 1 && c != '\n';)
            text += c;
        return text;
    }
};

} // namespace lumo::testing
