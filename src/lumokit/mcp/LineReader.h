#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace lumo {

// Reads one protocol line at a time without ever holding more than `maxBytes` of it: a longer line
// is skipped to its end and reported, so one oversized message cannot exhaust memory. A read blocks
// only until the next line ends, never for more input than that.
class LineReader {
public:
    enum class Result { line, tooLong, end };

    LineReader(std::istream& input, std::size_t maxBytes);

    // Fills `line` (without its line feed, or a trailing carriage return) and says what was read.
    // A last line without a line feed still counts as a line.
    Result next(std::string& line);

private:
    std::streambuf* buffer_;
    std::size_t maxBytes_;
};

} // namespace lumo
