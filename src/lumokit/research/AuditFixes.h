#pragma once

#include "research/CountryAudit.h"
#include "research/CountryListing.h"
#include "store/KeywordCheck.h"
#include "store/TrackedKeyword.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

// The suggestions that end a country audit: ready-made sentences saying what to change in that
// country's listing, each with a kind and a gain, in the order they were made.
struct AuditFixes {
    AuditFixes() = delete;

    // One checked term of the country.
    struct Row {
        const TrackedKeyword* keyword = nullptr;
        const KeywordCheck* check = nullptr; // the latest check
        int64_t popularity = 0;
    };

    struct Input {
        const std::vector<Row>& rows;
        const std::vector<CountryAudit::Gap>& gaps; // already ordered
        const CountryListing& listing;
        const std::string& keywordField;            // normalised
        const std::vector<std::string>& fieldTerms; // the field's terms in order
        int64_t freeCharacters = 0;
        double totalWeight = 0;
        const std::vector<std::string>& storefrontLanguages; // default locale first; empty when unknown
        const std::string& primaryLocale;
    };

    static std::vector<CountryAudit::Fix> make(const Input& input);
};

} // namespace lumo
