#pragma once

#include "store/ListingText.h"
#include "store/Proposal.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace lumo::sample {

// A listing draft of one language in its own words, with the English meaning of its search words,
// as the language draft cards and the screenshots' set-up show them.
struct SampleListing {
    const char* locale;
    const char* name;
    const char* subtitle;
    const char* keywords;
    std::array<std::pair<const char*, const char*>, 3> words; // term, English meaning
    const char* rationale = nullptr;

    // The texts for the locale, written against the main language's live listing.
    ListingText listing() const;
    std::vector<Proposal::ProposedKeyword> proposedKeywords() const;
};

// The draft of every language the sample drafts, English ones included; none for another locale.
const SampleListing* sampleListing(const std::string& locale);

} // namespace lumo::sample
