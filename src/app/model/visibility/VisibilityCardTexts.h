#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>

namespace lumo {

struct VisibilityImpact;
struct VisibilityStatus;

// What the visibility card says: the placeholder while there is no analysis, and around an
// analysis its diagnosis sentence and the notes on where the numbers come from.
struct VisibilityCardTexts {
    // The one block of the placeholder under its question.
    struct Block {
        enum class Kind {
            request,   // the text, then "Ask Apple to start reports"
            preparing, // the hourglass label
            failure,   // the error with "Try again"
            reading,   // a spinner with the reading text
            waiting,   // a plain sentence
        };
        Kind kind = Kind::waiting;
        std::string text;

        bool operator==(const Block&) const = default;
    };
    struct Placeholder {
        std::string question;
        std::optional<std::string> note;
        Block block;

        bool operator==(const Placeholder&) const = default;
    };
    struct Diagnosis {
        std::string text;
        Tone tone = Tone::none;

        bool operator==(const Diagnosis&) const = default;
    };
    struct Label {
        std::string symbol;
        std::string text;

        bool operator==(const Label&) const = default;
    };
    struct Notes {
        std::optional<Label> label;
        std::string sources;
        std::string caution;

        bool operator==(const Notes&) const = default;
    };
    static std::string question(const std::string& appName);
    static Placeholder placeholder(const std::string& appName, const std::optional<VisibilityStatus>& status,
                                   bool loading, const std::optional<std::string>& error,
                                   const std::optional<std::string>& vantorNote, bool hasLastRelease);
    // Whether more people see the app and what share of them open its page; none while too early
    // or when impressions barely moved.
    static std::optional<Diagnosis> diagnosis(const VisibilityImpact& analysis);
    // `now` in seconds since 1970, for how long ago the web service worked the analysis out.
    static Notes notes(const VisibilityImpact& analysis, bool checking,
                       const std::optional<std::string>& vantorNote, double now);
    // "2 hours ago" for an ISO 8601 time, with or without fractional seconds; none for any other text.
    static std::optional<std::string> computedAtText(const std::optional<std::string>& computedAt,
                                                     double now);
};

} // namespace lumo
