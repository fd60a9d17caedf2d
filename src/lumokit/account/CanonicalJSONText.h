#pragma once

#include <string>
#include <string_view>

namespace lumo {

// Rewrites JSON text straight into its canonical text (the one SyncJSON writes for the parsed
// value) without building a tree, for the export's JSON columns. It handles the common shapes and
// declines the rest (invalid or unusual input, deep nesting), which then take the tree path; it
// never accepts a text the JSON parser rejects.
class CanonicalJSONText {
public:
    // Appends the canonical text of `json` and returns true, or leaves `out` as it was and
    // returns false.
    static bool append(std::string& out, std::string_view json);
};

} // namespace lumo
