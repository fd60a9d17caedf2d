/*
 * Inflates gzip bytes held in memory, member after member, into one string. gunzip turns away
 * input without the two-byte gzip start and hands the rest to an Inflater, which owns the zlib
 * stream for that one run. Damage, a cut or too much output leaves as an exception, so a partial
 * result is never returned.
 */
#include "base/Gzip.h"

#include "base/LumoError.h"

#include <algorithm>
#include <zlib.h>

namespace lumo {

namespace {

bool startsLikeGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Some writers pad a file with zero bytes after its last member.
bool isPadding(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

class Inflater {
public:
    explicit Inflater(std::string_view what) : what_(what) {
        // 16 + window bits: gzip wrapping, whose trailer zlib checks (CRC-32 and length).
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) fail("could not be inflated");
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    std::string run(std::string_view bytes, std::size_t maxBytes) {
        std::string out;
        char buffer[64 * 1024];
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream_.avail_in = static_cast<uInt>(bytes.size());
        for (;;) {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            const int result = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t produced = sizeof buffer - stream_.avail_out;
            // Checked before appending, and by subtraction so that no sum can overflow. With a
            // maxBytes of 100000, a first round of 65536 leaves 34464, and a second round of 40000
            // fails.
            if (produced > maxBytes - std::min(maxBytes, out.size()))
                fail("inflates to more than " + std::to_string(maxBytes) + " bytes");
            out.append(buffer, produced);
            if (result == Z_STREAM_END) {
                const std::string_view rest(reinterpret_cast<const char*>(stream_.next_in), stream_.avail_in);
                if (rest.empty() || (!startsLikeGzip(rest) && isPadding(rest))) return out;
                if (!startsLikeGzip(rest)) fail("has data after its gzip content");
                // The reset keeps next_in and avail_in, so the next member starts where this one
                // stopped. Its output joins the same string, and maxBytes covers all members
                // together.
                inflateReset(&stream_);
                continue;
            }
            // The output buffer is fresh each round, so no progress with no input left means the
            // member's end is missing.
            if (result == Z_BUF_ERROR && stream_.avail_in == 0) fail("is cut short");
            if (result != Z_OK)
                fail("is damaged (" + std::string(stream_.msg ? stream_.msg : "bad data") + ")");
        }
    }

private:
    [[noreturn]] void fail(const std::string& problem) const {
        throw LumoError::badData(std::string(what_) + " " + problem +
                                 ", so nothing of it was stored. Try again later.");
    }

    std::string_view what_;
    z_stream stream_{};
};

} // namespace

std::optional<std::string> gunzip(std::string_view bytes, std::size_t maxBytes, std::string_view what) {
    if (!startsLikeGzip(bytes)) return std::nullopt;
    // zlib counts its input in 32 bits, and the cast in run would silently shorten a larger size.
    if (bytes.size() > UINT32_MAX)
        throw LumoError::badData(std::string(what) +
                                 " is too large to inflate, so nothing of it was stored.");
    return Inflater(what).run(bytes, maxBytes);
}

} // namespace lumo
