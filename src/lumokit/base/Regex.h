#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// An ICU regular expression, matched case-sensitively with no locale. A compiled pattern may be
// used from any number of threads at once.
class Regex {
public:
    // Throws std::invalid_argument naming the pattern when it does not compile.
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The text of the first match, or none.
    std::optional<std::string> firstMatch(std::string_view text) const;
    bool found(std::string_view text) const { return firstMatch(text).has_value(); }
    // Every match, left to right, none overlapping another.
    std::vector<std::string> matches(std::string_view text) const;
    // The text with every match replaced by the replacement, taken literally.
    std::string replacingMatches(std::string_view text, std::string_view replacement) const;

    // A stretch of UTF-16 text by code-unit offsets; a group that took no part has start -1.
    struct Span {
        int32_t start = -1;
        int32_t end = -1;
        bool matched() const { return start >= 0; }
    };
    // One match in UTF-16 text: the whole match and its capture groups from group 1 on.
    struct Match {
        Span whole;
        std::vector<Span> groups;
    };
    // The same searches on UTF-16 text, with offsets in code units, for callers that keep text in
    // that form to index it cheaply. The text is read in place, not copied.
    bool foundIn(std::u16string_view text) const;
    std::vector<Match> allMatches(std::u16string_view text) const;

    // The literal as a pattern that matches exactly it: outside text never acts as syntax.
    static std::string escaped(std::string_view literal);

private:
    struct Pattern;
    std::unique_ptr<Pattern> pattern_;
};

} // namespace lumo
