#pragma once

#include "store/ListingText.h"

#include <string>
#include <vector>

namespace lumo {

// The program's own rules for one listing language's texts: the length limits, counted in
// user-perceived characters, and advice on the keyword field. Absent texts are never tested.
struct ListingRules {
    ListingRules() = delete;

    // The messages of the limits the texts break, in a fixed order; empty when they keep them all.
    static std::vector<std::string> problems(const ListingText& listing);
    // How much room the keyword field has left, then which of its terms are wasted.
    static std::vector<std::string> keywordAdvice(const ListingText& listing);
    // Terms of the keyword field that are already words of the name or subtitle (lower-cased, in
    // field order, repeats kept).
    static std::vector<std::string> wastedKeywords(const ListingText& listing);
};

} // namespace lumo
