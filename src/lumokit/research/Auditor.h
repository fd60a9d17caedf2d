#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "research/AuditSummary.h"
#include "research/CountryAudit.h"
#include "research/CountryListing.h"
#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"
#include "store/ListingText.h"

namespace lumo {

// How findable an app's listing is, country by country, and whether a listing text already uses a
// search term. Pure functions of their arguments and the storefront catalog.
struct Auditor {
    Auditor() = delete;

    // A term with at least this popularity can be a gap, outranked, or the subject of a word fix.
    static constexpr int64_t popularityFloor = 25;

    // The words of the text, loosely folded (case, width and accents), in order: the maximal runs of
    // letters and numbers. "e-mail" gives "e" and "mail".
    static std::vector<std::string> words(std::string_view text);
    // Every white-space separated part of the term must be in the text: as whole words, or, for a
    // part in kana, ideographs or Hangul (written without spaces), as a substring. A blank term is
    // used by no text.
    static bool textUses(std::string_view text, std::string_view term);
    // A term read once for textUses of several texts: its white-space separated parts, each either
    // found as a folded substring (kana, ideographs, Hangul) or as whole words.
    struct Term {
        struct Part {
            bool asSubstring = false;
            std::string folded;             // when asSubstring
            std::vector<std::string> words; // otherwise
        };
        explicit Term(std::string_view term);
        std::vector<Part> parts;
    };
    // One text asked textUses of many terms (a listing of every keyword of a country): folded and
    // split into its words once.
    class TextInUse {
    public:
        explicit TextInUse(std::string_view text);
        bool uses(const Term& term) const;

    private:
        std::string folded_;
        std::unordered_set<std::string> words_;
    };

    // The app's audit over its active, checked keywords, by country code. `statuses` in store order.
    static AuditSummary summary(const std::vector<KeywordStatus>& statuses, const std::vector<ListingText>& listings,
                                const std::string& primaryLocale, std::optional<int64_t> storeID);
    // One country; none when no status has a check.
    static std::optional<CountryAudit> countryAudit(const std::string& country,
                                                    const std::vector<KeywordStatus>& statuses,
                                                    const std::vector<ListingText>& listings,
                                                    const std::string& primaryLocale, std::optional<int64_t> storeID);
    // The listing a country is judged by: the storefront's own languages first, then the primary
    // locale, then the first listing.
    static CountryListing countryListing(const std::string& country, const std::vector<ListingText>& listings,
                                         const std::string& primaryLocale);
    // The listings with the drafts' non-empty name, subtitle and keywords laid over them. Listings
    // keep their order (the first of a locale wins); drafted new locales follow in draft order.
    static std::vector<ListingText> applyingDrafts(const std::vector<ListingText>& listings,
                                                   const std::vector<ListingText>& drafts);
    // Each country's score as it stood at the previous checks, for countries that have them.
    static std::map<std::string, int64_t> appSummary(const std::vector<KeywordStatus>& statuses,
                                                     const std::vector<ListingText>& listings,
                                                     const std::string& primaryLocale,
                                                     std::optional<int64_t> storeID);
    // The advice of every active keyword, by keyword id.
    static std::map<int64_t, KeywordAdvice> keywordAdvice(const std::vector<KeywordStatus>& statuses,
                                                          const std::vector<ListingText>& listings,
                                                          const std::string& primaryLocale);
};

} // namespace lumo
