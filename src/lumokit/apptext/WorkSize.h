#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The size of the translation work that remains.
struct WorkSize {
    // The words a translator has to translate in a text: runs of letters, digits and apostrophes
    // that hold a letter, once printf placeholders and Swift interpolations are taken out.
    static int64_t wordCount(const std::optional<std::string>& text);
};

} // namespace lumo
