#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lumo {

// The app's own texts that end in an ellipsis, so that reading images back does not report them as
// text cut short on screen.
struct AppTextEllipses {
    AppTextEllipses() = delete;

    // The text without its trailing "…" or "...", trimmed, lower-cased, accents folded and "ı"
    // written "i"; none when it has no ellipsis or 2 characters or fewer remain.
    static std::optional<std::string> stem(std::string_view text);
    // The stems of every text of the app's string catalog (".xcstrings": keys and each language's
    // string-unit values) or of its project's latest localization export (sources and targets).
    // Never throws and never starts an export: whatever can't be read contributes nothing.
    static std::set<std::string> scan(const std::string& appID, const std::optional<std::string>& path);
};

} // namespace lumo
