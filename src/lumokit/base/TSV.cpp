#include "base/TSV.h"

#include "base/Text.h"

#include <algorithm>

namespace lumo {

namespace {

// The length of the line break at `at`, 0 when there is none: LF, VT, FF, CR, CR LF, NEL, U+2028, U+2029.
std::size_t lineBreakLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const unsigned c = byte(at);
    if (c == '\r') return byte(at + 1) == '\n' ? 2 : 1;
    if (c >= 0x0a && c <= 0x0c) return 1;
    if (c == 0xc2 && byte(at + 1) == 0x85) return 2;
    if (c == 0xe2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xa8 || byte(at + 2) == 0xa9)) return 3;
    return 0;
}

} // namespace

std::vector<std::string_view> TSVTable::lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = lineBreakLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        if (at > start) lines.push_back(text.substr(start, at - start));
        at += length;
        start = at;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TSVTable::Cells TSVTable::split(std::string_view line) {
    Cells cells;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    return cells;
}

TSVTable::TSVTable(std::string_view text) : lines_(lines(text)) {
    if (lines_.empty()) return;
    for (const std::string_view cell : split(lines_.front()))
        header_.push_back(Text::trimmedSpaces(cell));
}

std::optional<std::size_t> TSVTable::column(std::string_view name) const {
    const auto found = std::find(header_.begin(), header_.end(), name);
    if (found == header_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - header_.begin());
}

bool TSVTable::hasColumns(const std::vector<std::string_view>& names) const {
    return std::all_of(names.begin(), names.end(),
                       [&](std::string_view name) { return column(name).has_value(); });
}

std::string tsvField(std::optional<std::size_t> index, const TSVTable::Cells& cells) {
    if (!index || *index >= cells.size()) return {};
    return Text::trimmedSpaces(cells[*index]);
}

} // namespace lumo
