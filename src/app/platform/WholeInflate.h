#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo {

// Inflates a whole zlib stream held in memory into a buffer of known size, about twice as fast as
// zlib's streaming inflate: PNG image data, whose inflated size the header gives. zlib stays the
// program's DEFLATE library for everything streamed; this serves only thumbnails, where every
// millisecond of a screenshot's decode counts many times over.
struct WholeInflate {
    enum class Result {
        done,     // the stream ended, its checksum matched, and it fitted in the buffer
        tooLarge, // it holds more than the buffer takes (what fitted is written)
        damaged,  // not zlib, invalid, cut short, or a wrong checksum
    };
    Result result = Result::damaged;
    std::size_t written = 0;

    static WholeInflate zlib(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                             std::size_t outSize);
};

} // namespace lumo
