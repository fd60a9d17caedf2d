#include "base/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lumo {

namespace {

constexpr int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> signalledEnd{-1};
// The signals whose handler was installed, one bit each.
std::atomic<unsigned> handledSignals{0};

extern "C" void noteEndSignal(int) {
    const int saved = errno;
    // The next one ends the process at once: a program that can't end in order on the first (a call
    // that won't stop) still ends when asked again. Signals this process ignores stay ignored.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    const unsigned handled = handledSignals.load();
    for (const int signal : endSignals)
        if ((handled >> signal & 1u) != 0) ::sigaction(signal, &defaults, nullptr);
    const char byte = 1;
    // Non-blocking: a full pipe is readable already.
    [[maybe_unused]] const ssize_t written = ::write(signalledEnd.load(), &byte, 1);
    errno = saved;
}

int installEndSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    signalledEnd.store(ends[1]);
    struct sigaction handler {};
    handler.sa_handler = noteEndSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    for (const int signal : endSignals) {
        // A background job or nohup starts us with SIGINT or SIGHUP ignored, and means it.
        struct sigaction current {};
        if (signal != SIGTERM && ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        handledSignals.fetch_or(1u << signal);
        ::sigaction(signal, &handler, nullptr);
    }
    return ends[0];
}

} // namespace

int EndSignals::descriptor() {
    static const int readEnd = installEndSignals();
    return readEnd;
}

} // namespace lumo
