#pragma once

#include "store/KeywordStatus.h"

#include <string>

namespace lumo {

// One swap in a country's keyword field: take `remove`'s term out and put `add`'s term in.
struct CountryKeywordSuggestion {
    KeywordStatus remove;
    KeywordStatus add;
    std::string removeReason; // the reason of the removed keyword's advice
    std::string addReason;    // the reason of the added keyword's advice

    bool operator==(const CountryKeywordSuggestion&) const = default;
};

} // namespace lumo
