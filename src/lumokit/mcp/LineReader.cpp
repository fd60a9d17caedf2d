#include "mcp/LineReader.h"

namespace lumo {

LineReader::LineReader(std::istream& input, std::size_t maxBytes)
    : buffer_(input.rdbuf()), maxBytes_(maxBytes) {}

LineReader::Result LineReader::next(std::string& line) {
    line.clear();
    bool tooLong = false;
    bool readAny = false;
    for (;;) {
        const int c = buffer_->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (!readAny) return Result::end;
            break;
        }
        readAny = true;
        if (c == '\n') break;
        if (tooLong) continue;
        if (line.size() == maxBytes_) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (tooLong) return Result::tooLong;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return Result::line;
}

} // namespace lumo
