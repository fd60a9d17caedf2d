/*
 * Turns a readable signal descriptor into a stop request, with a thread that polls it beside an
 * eventfd the destructor writes to.
 */
#include "base/EndSignalWatch.h"

#include "base/EndSignals.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace lumo {

EndSignalWatch::EndSignalWatch() {
    const int signals = EndSignals::descriptor();
    if (signals < 0) return;
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return;
    watching_ = std::thread([this, signals] {
        pollfd watches[2] = {{signals, POLLIN, 0}, {wake_, POLLIN, 0}};
        while (::poll(watches, 2, -1) < 0 && errno == EINTR) {
        }
        // The pipe stays readable once signalled, so nothing is drained here.
        if (watches[0].revents != 0) ending_.request_stop();
    });
}

EndSignalWatch::~EndSignalWatch() {
    if (watching_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        // Joined before the close, so the thread never polls a descriptor number that has been
        // closed and perhaps reused. A constructor that returned early left no thread to join.
        watching_.join();
    }
    if (wake_ >= 0) ::close(wake_);
}

} // namespace lumo
