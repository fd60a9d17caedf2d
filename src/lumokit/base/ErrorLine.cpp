#include "base/ErrorLine.h"

#include <cerrno>
#include <mutex>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace lumo {

void writeErrorLine(std::string_view line) {
    std::string text(line.substr(0, longestErrorLine - 1));
    text.push_back('\n');
    // Under the lock no other thread of this process fills the room poll found.
    static std::mutex writing;
    const std::lock_guard lock(writing);
    pollfd room{STDERR_FILENO, POLLOUT, 0};
    // Nor is a line written that nobody can read any more (the reading end is closed).
    if (::poll(&room, 1, 0) != 1 || room.revents != POLLOUT) return;
    // Standard error may be shared with other processes and is not ours to make non-blocking; a pipe
    // that polls writable has room for one write of up to a page, which it takes whole.
    while (::write(STDERR_FILENO, text.data(), text.size()) < 0 && errno == EINTR) {
    }
}

} // namespace lumo
