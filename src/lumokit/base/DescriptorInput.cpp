/*
 * Refills the stream's buffer from one descriptor while polling a second, and reports the end of
 * input once the second fires, the first closes or a call fails.
 */
#include "base/DescriptorInput.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace lumo {

DescriptorInput::int_type DescriptorInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!ended_) {
        pollfd watches[2] = {{input_, POLLIN, 0}, {end_, POLLIN, 0}};
        if (::poll(watches, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The end wins over input that is waiting too.
        if (watches[1].revents != 0) break;
        if (watches[0].revents == 0) continue;
        const ssize_t got = ::read(input_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            return traits_type::to_int_type(buffer_.front());
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        break;
    }
    // Remembered, so a later read returns the end without polling, even if input has arrived
    // since.
    ended_ = true;
    return traits_type::eof();
}

} // namespace lumo
