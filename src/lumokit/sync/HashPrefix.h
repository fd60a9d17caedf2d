#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lumo {

// A SHA-256 hex text's first 16 bytes: enough to tell a record's content from what the service
// confirmed, in a third of the text's room.
using HashPrefix = std::array<uint8_t, 16>;

// Reads the prefix of a text of 64 lowercase hex digits, as the export writes them; false for any
// other text, which can never equal one.
bool readHashPrefix(std::string_view text, HashPrefix& prefix);

} // namespace lumo
