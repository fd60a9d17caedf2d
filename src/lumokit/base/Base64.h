#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Standard Base64 (RFC 4648 section 4) with "=" padding.
std::string base64Encode(std::string_view bytes);

// Decodes padded standard Base64. Anything else (wrong length, a foreign character, white space,
// padding in the middle) gives none rather than a partial result.
std::optional<std::string> base64Decode(std::string_view text);

// The URL-safe alphabet ("-" and "_") without padding, as tokens and signatures carry it.
std::string base64URLEncode(std::string_view bytes);

// Decodes the URL-safe alphabet, with or without trailing padding; none for bad input.
std::optional<std::string> base64URLDecode(std::string_view text);

} // namespace lumo
