#pragma once

#include <optional>
#include <string>

namespace lumo {

// What became of one draft in a write-back.
struct AppTextWriteResult {
    std::string language;
    std::string key;
    std::optional<std::string> problem; // why it wasn't written or verified; none when it was

    bool operator==(const AppTextWriteResult&) const = default;

    bool written() const { return !problem.has_value(); }
};

} // namespace lumo
