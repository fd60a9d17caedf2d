#include "base/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lumo {

namespace {

std::atomic<int> signalledEnd{-1};

extern "C" void noteEndSignal(int) {
    const int saved = errno;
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
    ::sigaction(SIGTERM, &handler, nullptr);
    // A background job or nohup starts us with these ignored, and means it.
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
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
