// The thumbnails' whole-buffer inflate against zlib's own output, and the damage it must refuse.
#include "app/platform/WholeInflate.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace lumo::testing {
namespace {

// Compresses in a single deflate call. deflateBound gives the worst-case size for the settings
// just made, so Z_FINISH must end the stream at once, and total_out then cuts the string to the
// bytes written. The windowBits used here, 9 and 15, give a zlib header and an Adler-32 trailer,
// which the damage test edits.
std::string wholeInflateCompressed(const std::string& data, int level, int strategy = Z_DEFAULT_STRATEGY,
                                   int windowBits = 15) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The vector's size is the room the inflate gets; nothing here grows it, so the caller sizes it
// first.
WholeInflate wholeInflateInto(const std::string& compressed, std::vector<std::uint8_t>& out) {
    return WholeInflate::zlib(reinterpret_cast<const std::uint8_t*>(compressed.data()), compressed.size(),
                              out.data(), out.size());
}

// Runs of every distance from 1 up (the pattern copies), long matches, literals and noise.
std::string wholeInflateSample(std::size_t size, unsigned seed) {
    // A fixed seed repeats the sequence of numbers, so a failing sample comes back on the next
    // run.
    std::mt19937 random(seed);
    std::string data;
    while (data.size() < size) {
        const unsigned kind = random() % 4;
        if (kind == 0) {
            const std::size_t period = 1 + random() % 12, times = 1 + random() % 80;
            // With data ending in "abc" and a period of 2, the pattern is "bc"; three times over
            // it becomes a match that overlaps its own output. The min keeps the start from going
            // below zero, and empty data gives an empty pattern, which the loop skips.
            const std::string pattern = data.substr(data.size() - std::min(data.size(), period));
            for (std::size_t at = 0; at < times && !pattern.empty(); ++at)
                data += pattern;
        } else if (kind == 1 && data.size() > 40000) {
            // The copy starts 32,001 to 33,000 bytes back, on both sides of deflate's 32,768-byte
            // reach. The 40,000 limit keeps the subtraction from wrapping.
            data += data.substr(data.size() - 33000 + random() % 1000, 50 + random() % 300); // far back
        } else if (kind == 2) {
            data += "screenshot headline, subtitle and keywords ";
        } else {
            for (int at = 0; at < 20; ++at)
                data.push_back(static_cast<char>(random()));
        }
    }
    data.resize(size);
    return data;
}

TEST(WholeInflate, GivesBackWhatEveryKindOfDeflateStreamHolds) {
    struct Case {
        const char* name;
        std::string data;
        int level;
        int strategy;
        int windowBits;
    };
    // More than the 65,535 bytes a stored block can hold, so level 0 has to write several blocks.
    const std::string mixed = wholeInflateSample(300'000, 7);
    const Case cases[] = {
        {"stored", mixed, 0, Z_DEFAULT_STRATEGY, 15},
        {"fastest", mixed, 1, Z_DEFAULT_STRATEGY, 15},
        {"default", mixed, 6, Z_DEFAULT_STRATEGY, 15},
        {"best", mixed, 9, Z_DEFAULT_STRATEGY, 15},
        {"fixed codes", mixed, 6, Z_FIXED, 15},
        {"codes only", mixed, 6, Z_HUFFMAN_ONLY, 15},
        {"runs", mixed, 6, Z_RLE, 15},
        {"small window", mixed, 9, Z_DEFAULT_STRATEGY, 9},
        {"one byte", "x", 6, Z_DEFAULT_STRATEGY, 15},
        {"empty", "", 6, Z_DEFAULT_STRATEGY, 15},
        {"one long run", std::string(100'000, '\x7f'), 9, Z_DEFAULT_STRATEGY, 15},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // Exactly the size of the data, with no spare byte: the inflate has to finish with a full
        // buffer, and in the empty case with a buffer of size zero.
        std::vector<std::uint8_t> out(one.data.size());
        const WholeInflate inflated =
            wholeInflateInto(wholeInflateCompressed(one.data, one.level, one.strategy, one.windowBits), out);
        ASSERT_EQ(inflated.result, WholeInflate::Result::done);
        ASSERT_EQ(inflated.written, one.data.size());
        EXPECT_EQ(std::string(out.begin(), out.end()), one.data);
    }
}

TEST(WholeInflate, RefusesDamageAndSaysWhenTheBufferIsTooSmall) {
    const std::string data = wholeInflateSample(50'000, 11);
    const std::string whole = wholeInflateCompressed(data, 6);
    std::vector<std::uint8_t> out(data.size());

    // One byte short, so the stream is sound and the room alone is what fails.
    std::vector<std::uint8_t> small(data.size() - 1);
    const WholeInflate tooLarge = wholeInflateInto(whole, small);
    EXPECT_EQ(tooLarge.result, WholeInflate::Result::tooLarge);
    // How much was written is left open, but what was written must be a true beginning of the
    // data.
    EXPECT_EQ(std::string(small.begin(), small.begin() + static_cast<std::ptrdiff_t>(tooLarge.written)),
              data.substr(0, tooLarge.written));

    const auto damaged = [&](std::string stream) {
        return wholeInflateInto(stream, out).result == WholeInflate::Result::damaged;
    };
    // The last byte belongs to the Adler-32 trailer. The deflate data stays whole, so comparing
    // the checksum is what has to catch this.
    std::string badChecksum = whole;
    badChecksum.back() = static_cast<char>(badChecksum.back() ^ 1);
    EXPECT_TRUE(damaged(badChecksum));
    std::string presetDictionary = whole;
    // 0x20 is the header's preset-dictionary bit. Setting it turns 0x789c into 0x78bc, which is no
    // longer a multiple of 31 either.
    presetDictionary[1] = static_cast<char>(presetDictionary[1] | 0x20);
    EXPECT_TRUE(damaged(presetDictionary));
    EXPECT_TRUE(damaged(std::string{'\x78', '\x9d'} + whole.substr(2))) << "header check";
    EXPECT_TRUE(damaged(std::string{'\x79', '\x9c'} + whole.substr(2))) << "not deflate";
    // The cuts leave the bare header, one byte of the first block, half the stream, a stream
    // without its last data byte and trailer, and a trailer of three bytes.
    for (const std::size_t cut :
         {std::size_t{2}, std::size_t{3}, whole.size() / 2, whole.size() - 5, whole.size() - 1})
        EXPECT_TRUE(damaged(whole.substr(0, cut))) << "cut at " << cut;
    // A fixed-code block whose first symbol is a match: nothing is behind it to copy from.
    EXPECT_TRUE(damaged(std::string{'\x78', '\x01', '\x03', '\x02', '\x00', '\x00', '\x00', '\x00', '\x01'}));
    // A block of the reserved type 3.
    EXPECT_TRUE(damaged(std::string{'\x78', '\x01', '\x07', '\x00', '\x00', '\x00', '\x01'}));
    // A stored block whose length and its complement disagree.
    EXPECT_TRUE(damaged(
        std::string{'\x78', '\x01', '\x01', '\x05', '\x00', '\x00', '\x00', 'h', 'e', 'l', 'l', 'o'}));
}

} // namespace
} // namespace lumo::testing
