#include "asc/ListingRules.h"

#include "asc/ListingLimits.h"
#include "base/Text.h"

#include <set>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

size_t count(const std::string& text) {
    return Text::graphemeCount(text);
}

bool over(const std::optional<std::string>& text, int limit) {
    return text && count(*text) > static_cast<size_t>(limit);
}

bool isWordCharacter(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The words of a text: runs of letters, marks and numbers, in NFC so equivalent spellings match.
std::set<std::string> words(const std::string& text) {
    std::set<std::string> found;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t wordStart = -1;
    for (int32_t offset = 0; offset <= length;) {
        const int32_t start = offset;
        UChar32 c = -1;
        if (offset < length)
            U8_NEXT(bytes, offset, length, c);
        else
            ++offset;
        const bool inWord = c >= 0 && isWordCharacter(c);
        if (inWord && wordStart < 0) wordStart = start;
        if (!inWord && wordStart >= 0) {
            found.insert(Text::nfc(std::string_view(text).substr(static_cast<size_t>(wordStart),
                                                                 static_cast<size_t>(start - wordStart))));
            wordStart = -1;
        }
    }
    return found;
}

} // namespace

std::vector<std::string> ListingRules::problems(const ListingText& listing) {
    std::vector<std::string> messages;
    if (listing.name) {
        const auto n = count(*listing.name);
        if (n > static_cast<size_t>(ListingLimits::name))
            messages.push_back("Name is " + std::to_string(n) + " characters; the limit is 30.");
        if (n <= 1) messages.push_back("Name is too short.");
    }
    if (over(listing.subtitle, ListingLimits::subtitle))
        messages.push_back("Subtitle is " + std::to_string(count(*listing.subtitle)) +
                           " characters; the limit is 30.");
    if (over(listing.keywords, ListingLimits::keywords))
        messages.push_back("Keyword field is " + std::to_string(count(*listing.keywords)) +
                           " characters; the limit is 100.");
    if (over(listing.promotionalText, ListingLimits::promotionalText))
        messages.push_back("Promotional text is over 170 characters.");
    if (over(listing.description, ListingLimits::description))
        messages.push_back("Description is over 4,000 characters.");
    if (over(listing.whatsNew, ListingLimits::whatsNew))
        messages.push_back("What's New is over 4,000 characters.");
    return messages;
}

std::vector<std::string> ListingRules::wastedKeywords(const ListingText& listing) {
    std::string title;
    for (const auto* part : {&listing.name, &listing.subtitle}) {
        if (!*part) continue;
        if (!title.empty()) title += ' ';
        title += **part;
    }
    // Lower-cased as the listing's language writes: in Turkish "İ" is "i" and "I" is "ı".
    const auto titleWords = words(Text::lowercasedIn(title, listing.locale));
    std::vector<std::string> wasted;
    if (titleWords.empty() || !listing.keywords) return wasted;
    const std::string& field = *listing.keywords;
    for (size_t start = 0; start < field.size();) {
        const size_t comma = std::min(field.find(',', start), field.size());
        if (comma > start) {
            const auto term = Text::lowercasedIn(field.substr(start, comma - start), listing.locale);
            if (titleWords.contains(Text::nfc(term))) wasted.push_back(term);
        }
        start = comma + 1;
    }
    return wasted;
}

std::vector<std::string> ListingRules::keywordAdvice(const ListingText& listing) {
    std::vector<std::string> advice;
    if (listing.keywords) {
        const auto used = count(*listing.keywords);
        if (used <= 89)
            advice.push_back("The keyword field uses " + std::to_string(used) + " of 100 characters; " +
                             std::to_string(ListingLimits::keywords - static_cast<int>(used)) +
                             " are free for more researched words.");
    }
    const auto wasted = wastedKeywords(listing);
    if (!wasted.empty()) {
        std::string joined;
        for (const auto& term : wasted)
            joined += (joined.empty() ? "" : ", ") + term;
        advice.push_back("Already in the name or subtitle, so wasted in keywords: " + joined + ".");
    }
    return advice;
}

} // namespace lumo
