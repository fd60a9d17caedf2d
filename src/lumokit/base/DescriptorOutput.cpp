/*
 * Buffers a stream's bytes and hands them to a descriptor in pieces it can take without blocking.
 * A full buffer, a flush and a long text all end in writeAll, which asks roomWithoutWaiting for a
 * size and turns to awaitWritable when it gets 0. The first wake-up by the end descriptor sets one
 * deadline that later writes share, and once failed_ is set nothing more is written.
 */
#include "base/DescriptorOutput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

DescriptorOutput::DescriptorOutput(int output, int end, std::chrono::milliseconds patience)
    : output_(output), end_(end), patience_(patience) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    struct stat status {};
    if (::fstat(output_, &status) != 0) return;
    // A device that is no terminal (/dev/null) never waits for a reader either.
    file_ = S_ISREG(status.st_mode) || (S_ISCHR(status.st_mode) && ::isatty(output_) == 0);
    if (const int size = S_ISFIFO(status.st_mode) ? ::fcntl(output_, F_GETPIPE_SZ) : -1; size > 0)
        pipeSize_ = static_cast<std::size_t>(size);
}

std::size_t DescriptorOutput::roomWithoutWaiting() const {
    if (file_) return SIZE_MAX;
    // A pipe with nothing unread has every page free.
    int unread = 0;
    // One unread byte is enough to give 0 here, and writeAll then goes by poll and PIPE_BUF
    // instead of the pipe's whole size.
    if (pipeSize_ > 0 && ::ioctl(output_, FIONREAD, &unread) == 0 && unread == 0) return pipeSize_;
    return 0;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    // Called with eof this is only a flush, and not_eof turns that value into one that means
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(size));
        return count;
    }
    // Too long for what is left: what is buffered goes first, then the text straight from where it is.
    if (!flushBuffer() || !writeAll(text, size)) return 0;
    return count;
}

int DescriptorOutput::sync() {
    return flushBuffer() ? 0 : -1;
}

bool DescriptorOutput::flushBuffer() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    // The pointers are reset before the write, so bytes whose write fails are dropped and not sent
    // again by the next flush.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return writeAll(buffer_.data(), size);
}

int DescriptorOutput::pollTimeout() {
    if (!giveUpAt_) return -1;
    // Rounded up, so 0.3 ms left polls for 1 ms and doesn't give up early; a deadline already past
    // gives 0.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*giveUpAt_ - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
}

bool DescriptorOutput::awaitWritable() {
    while (!failed_) {
        // Once the deadline is set, -1 makes poll skip the end descriptor. It stays readable, so
        // watching it further would wake every poll at once and keep moving the deadline.
        pollfd watches[2] = {{output_, POLLOUT, 0}, {giveUpAt_ ? -1 : end_, POLLIN, 0}};
        const int timeout = pollTimeout();
        const int ready = ::poll(watches, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (ready == 0 && timeout >= 0)) failed_ = true;
        else if (watches[1].revents != 0) giveUpAt_ = std::chrono::steady_clock::now() + patience_;
        // An error or hang-up counts too: the write that follows reports it and sets failed_.
        if (watches[0].revents != 0) return true;
    }
    return false;
}

bool DescriptorOutput::writeAll(const char* data, std::size_t size) {
    while (size > 0 && !failed_) {
        // What the descriptor takes at once goes without a poll; otherwise a poll that found it
        // writable promises room for a page.
        std::size_t room = roomWithoutWaiting();
        if (room == 0) {
            if (!awaitWritable()) break;
            room = PIPE_BUF;
        }
        const ssize_t written = ::write(output_, data, std::min(size, room));
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return !failed_;
}

} // namespace lumo
