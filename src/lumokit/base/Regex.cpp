#include "base/Regex.h"

#include <stdexcept>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace lumo {

struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> compiled;
};

Regex::Regex(std::string_view pattern) : pattern_(std::make_unique<Pattern>()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    pattern_->compiled.reset(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        0, where, status));
    if (U_FAILURE(status))
        throw std::invalid_argument("The regular expression " + std::string(pattern) + " doesn't compile (" +
                                    u_errorName(status) + ").");
}

Regex::~Regex() = default;

std::optional<std::string> Regex::firstMatch(std::string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString match = matcher->group(status);
    if (U_FAILURE(status)) return std::nullopt;
    std::string utf8;
    match.toUTF8String(utf8);
    return utf8;
}

namespace {

// Calls `each` with the UTF-8 text before every match and of the match itself, then with the text
// after the last match (and no match).
template <typename Each>
void forEachMatch(const icu::RegexPattern& pattern, std::string_view text, Each each) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(subject, status));
    int32_t previousEnd = 0;
    std::string before;
    std::string match;
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status)) break;
        before.clear();
        match.clear();
        subject.tempSubStringBetween(previousEnd, start).toUTF8String(before);
        subject.tempSubStringBetween(start, end).toUTF8String(match);
        each(before, &match);
        previousEnd = end;
    }
    before.clear();
    subject.tempSubString(previousEnd).toUTF8String(before);
    each(before, nullptr);
}

} // namespace

std::vector<std::string> Regex::matches(std::string_view text) const {
    std::vector<std::string> found;
    forEachMatch(*pattern_->compiled, text, [&](const std::string&, const std::string* match) {
        if (match != nullptr) found.push_back(*match);
    });
    return found;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacement) const {
    std::string replaced;
    replaced.reserve(text.size());
    forEachMatch(*pattern_->compiled, text, [&](const std::string& before, const std::string* match) {
        replaced += before;
        if (match != nullptr) replaced += replacement;
    });
    return replaced;
}

namespace {

icu::UnicodeString aliasing(std::u16string_view text) {
    // A read-only alias: ICU reads the caller's units without copying them.
    return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

} // namespace

bool Regex::foundIn(std::u16string_view text) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject = aliasing(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(subject, status));
    return U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status);
}

std::vector<Regex::Match> Regex::allMatches(std::u16string_view text) const {
    std::vector<Match> found;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject = aliasing(text);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern_->compiled->matcher(subject, status));
    if (U_FAILURE(status)) return found;
    const int32_t groupCount = matcher->groupCount();
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match{{matcher->start(status), matcher->end(status)}, {}};
        for (int32_t group = 1; group <= groupCount; ++group)
            match.groups.push_back({matcher->start(group, status), matcher->end(group, status)});
        if (U_FAILURE(status)) break;
        found.push_back(std::move(match));
    }
    return found;
}

std::string Regex::escaped(std::string_view literal) {
    // A backslash before any ASCII character that is not a letter or digit makes it literal; no
    // other character has a meaning in a pattern.
    std::string escaped;
    escaped.reserve(literal.size() * 2);
    for (const char c : literal) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain =
            byte >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!plain && byte > 0x20 && byte < 0x7F) escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

} // namespace lumo
