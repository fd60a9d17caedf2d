#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The local-word rule: outside English, the words of a listing must be words people in that
// country type.
struct LocalWords {
    LocalWords() = delete;

    // The captions of four listing fields ("name — english meaning", ...); they are never search terms.
    static const std::vector<std::string>& fieldLabels();
    // Whether the term, trimmed and lower-cased, is one of the field labels.
    static bool isFieldLabel(std::string_view term);
};

} // namespace lumo
