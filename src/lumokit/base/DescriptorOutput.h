#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <streambuf>

namespace lumo {

// A stream buffer over a descriptor that gives up a write its reader doesn't take within a short
// patience once a second descriptor becomes readable (EndSignals' pipe): a program whose output
// nobody reads still ends in order on a signal. Until then a write waits for the reader as long as
// it takes. The descriptor's own flags are left alone (it may be shared with other processes): each
// write is at most what the descriptor takes at once after it polled writable (a page of a pipe, or
// the whole pipe while it is empty).
class DescriptorOutput final : public std::streambuf {
public:
    static constexpr std::chrono::milliseconds endPatience{1000};

    // Neither descriptor is closed here; `end` may be -1 for none.
    DescriptorOutput(int output, int end, std::chrono::milliseconds patience = endPatience);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    // Writes all of it; false once it failed or was given up, and for good.
    bool writeAll(const char* data, std::size_t size);
    bool flushBuffer();
    // The milliseconds a poll may wait: none before the end, what is left of the patience after.
    int pollTimeout();
    // Waits until the descriptor takes a write, or the write is given up (false).
    bool awaitWritable();
    // How much one write may hand over without waiting for the reader: 0 when that is not known.
    std::size_t roomWithoutWaiting() const;

    int output_;
    int end_;
    std::chrono::milliseconds patience_;
    std::optional<std::chrono::steady_clock::time_point> giveUpAt_;
    bool failed_ = false;
    std::size_t pipeSize_ = 0; // of a pipe; 0 for anything else
    bool file_ = false;        // a regular file or a device, which take any write without waiting for a reader
    std::array<char, 1 << 16> buffer_{};
};

} // namespace lumo
