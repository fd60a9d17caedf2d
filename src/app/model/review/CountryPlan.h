#pragma once

#include "asc/ASCListing.h"
#include "impact/CountryReview.h"
#include "research/CountryKeywordSuggestion.h"
#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;
struct TrackedApp;
struct VisibilityImpact;

// The keyword plan of one country after a release: how its discovery and first downloads moved,
// which listing language to plan in, the tracked terms that break the local-word rule there, a
// suggested swap and the brief an agent is given.
struct CountryPlan {
    CountryPlan() = delete;

    // The chosen locale, else the first of the storefront's listing locales in the country's main
    // language; none when the catalog knows no such locale.
    static std::optional<std::string> planLocale(const std::string& code,
                                                 const std::optional<std::string>& selected);
    // The storefront's listing locales, its default first; none for a country the catalog lacks.
    static std::vector<std::string> pickerLocales(const std::string& code);
    static std::string localeLabel(const std::string& locale);
    static std::string noListingText(const std::string& code);

    // "After release" lines: only with after-release discovery reports for the country.
    static std::vector<std::string> afterReleaseLines(const CountryReview& row,
                                                      const VisibilityImpact* analysis);
    static std::string downloadWindowText(const VisibilityImpact& analysis);
    static std::optional<std::string> diagnosis(const CountryReview& row);

    struct FirstDownloads {
        std::string headline; // "First downloads  12 → 7", or the sentence that no data compares
        std::string caption;
        bool tooFew = false;
        std::optional<std::string> diagnosis;

        bool operator==(const FirstDownloads&) const = default;
    };
    static FirstDownloads firstDownloads(const CountryReview& row, const VisibilityImpact* analysis);

    // The first draft for the locale, else the first approved one.
    static const Proposal* draftFor(const std::vector<Proposal>& proposals, const std::string& locale);

    // The country's tracked terms, in the model's order.
    static std::vector<std::string> countryTerms(const std::vector<KeywordStatus>& statuses,
                                                 const std::string& code);
    // Reads the app's English terms, names and exceptions from the store and returns the folded
    // terms that break the local-word rule in the locale's language. Throws the store's error.
    static std::set<std::string> readFlagged(LumoStore& store, const std::string& appID,
                                             const std::vector<std::string>& terms,
                                             const std::string& locale);
    // "2 tracked terms need a local-language check." and the first four terms by code point.
    static std::string flaggedLine(const std::set<std::string>& flagged);
    static std::string flaggedTerms(const std::set<std::string>& flagged);

    struct Swap {
        std::string title;
        std::optional<std::string> exchange; // "“a” → “b”"
        std::string sentence;
        std::optional<CountryKeywordSuggestion> suggestion;

        bool operator==(const Swap&) const = default;
    };
    static Swap swap(const std::vector<KeywordStatus>& statuses,
                     const std::map<int64_t, KeywordAdvice>& advice, const std::optional<ASCListing>& listing,
                     const std::string& code, const std::string& locale,
                     const std::set<std::string>& flagged);

    static std::string brief(const TrackedApp& app, const std::string& code, const std::string& locale,
                             const std::optional<CountryKeywordSuggestion>& suggestion);
};

} // namespace lumo
