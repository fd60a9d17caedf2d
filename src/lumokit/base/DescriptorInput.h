#pragma once

#include <array>
#include <streambuf>

namespace lumo {

// A stream buffer over a descriptor that reads as ended as soon as a second descriptor becomes
// readable (EndSignals' pipe), even while the first has no input: a reader blocked on a quiet
// client still hears the signal, and what it has read stays whole.
class DescriptorInput final : public std::streambuf {
public:
    // Neither descriptor is closed here; `end` may be -1 for none.
    DescriptorInput(int input, int end) : input_(input), end_(end) {}
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

protected:
    int_type underflow() override;

private:
    int input_;
    int end_;
    bool ended_ = false;
    std::array<char, 1 << 16> buffer_{};
};

} // namespace lumo
