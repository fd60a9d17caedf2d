#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Apple's tab-separated report files: a header row naming the columns, then one record per line.
// Columns are found by name, so their order does not matter; lines may end in LF, CR LF or any other
// line break.
class TSVTable {
public:
    using Cells = std::vector<std::string_view>;

    // The header is the first non-empty line; every later non-empty line is a record.
    explicit TSVTable(std::string_view text);

    bool empty() const { return lines_.empty(); }
    // The first header cell equal to the name (after trimming, case-sensitive); none when missing.
    std::optional<std::size_t> column(std::string_view name) const;
    // Whether the first line holds every one of the names.
    bool hasColumns(const std::vector<std::string_view>& names) const;

    // The record lines, split at every tab with empty cells kept.
    std::size_t recordCount() const { return lines_.empty() ? 0 : lines_.size() - 1; }
    Cells record(std::size_t index) const { return split(lines_[index + 1]); }

    // The lines of the text, without empty ones.
    static std::vector<std::string_view> lines(std::string_view text);
    static Cells split(std::string_view line);

private:
    std::vector<std::string_view> lines_;
    std::vector<std::string> header_;
};

// The cell at the index with white space trimmed; empty when the index is none or past the line's end.
std::string tsvField(std::optional<std::size_t> index, const TSVTable::Cells& cells);

} // namespace lumo
