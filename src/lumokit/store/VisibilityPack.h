#pragma once

#include "store/VisibilityRow.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// One app's analytics rows of one day, both reports already joined, packed into one BLOB of table
// visibility_packs, so a year is read as a few hundred values instead of a row per territory and
// source. The day itself is the table's key and not packed.
//
// Layout: a format byte (1), the row count, then per row the territory and the source (each a
// length and its bytes) and the six counts, every integer a zigzag LEB128 varint.
class VisibilityPack {
public:
    // The rows must all be of one day; their order is kept.
    static std::string encode(const std::vector<VisibilityRow>& rows);
    // Appends the packed rows, dated `date`. False, with `rows` as it was, when the bytes are of
    // another format or damaged: nothing is ever read beyond them.
    static bool decode(std::string_view bytes, std::string_view date, std::vector<VisibilityRow>& rows);
};

} // namespace lumo
