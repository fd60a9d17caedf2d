#pragma once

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

    // The literal as a pattern that matches exactly it: outside text never acts as syntax.
    static std::string escaped(std::string_view literal);

private:
    struct Pattern;
    std::unique_ptr<Pattern> pattern_;
};

} // namespace lumo
