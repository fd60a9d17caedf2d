#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Inflates gzip data of one or more members, as report files arrive, checking every member's CRC-32
// and length. Gives none when the bytes do not begin like gzip (callers then read them as they are).
// Throws LumoError::badData, naming `what` ("The sales report of 2024-05-01"), when gzip data is
// damaged or cut short, or inflates to more than `maxBytes`: such a file is never half read.
std::optional<std::string> gunzip(std::string_view bytes, std::size_t maxBytes, std::string_view what);

} // namespace lumo
