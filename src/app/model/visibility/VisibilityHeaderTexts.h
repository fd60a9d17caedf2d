#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct VisibilityImpact;

// The top of the visibility card: the question, the analysis's headline, which days it compares,
// the notes on a joint release and on a burst left out, and the verdict figure.
struct VisibilityHeaderTexts {
    struct Verdict {
        std::string figure; // "▲ 12%", "Too early" or "—"
        ColorToken figureColor = ColorToken::faintText;
        bool large = true; // 26 points; "Too early" is 22
        std::vector<std::string> lines;
        // The last line is the impressions a day, before → after, larger than the captions above.
        bool endsWithPerDay = false;

        bool operator==(const Verdict&) const = default;
    };

    std::string question;
    std::string headline;
    std::string window;
    std::optional<std::string> jointRelease;
    std::optional<std::string> spikeNote;
    Verdict verdict;

    // What the window line's days are, wherever the days before and after a release are compared.
    static const char* const windowExplanation;

    static VisibilityHeaderTexts of(const VisibilityImpact& analysis, const std::string& appName);
    static std::string windowLine(const VisibilityImpact& analysis);
    static std::optional<std::string> spikeNoteOf(const VisibilityImpact& analysis);
    static Verdict verdictOf(const VisibilityImpact& analysis);
};

// How people moved from seeing the app to downloading it, before and after a release.
struct FunnelTexts {
    struct Stage {
        std::string title;
        std::string term;
        std::string info;
        double before = 0;
        double after = 0;
        std::optional<std::string> note;
        std::optional<std::string> noteInfo;

        bool operator==(const Stage&) const = default;
    };
    struct Link {
        std::string label;
        std::string info;
        std::optional<double> before;
        std::optional<double> after;

        bool operator==(const Link&) const = default;
        // Within a point either way the share takes no tone.
        Tone tone() const;
    };

    std::string caption;                 // "per day, before → after" or "first downloads"
    std::optional<std::string> sentence; // in place of the stages when a side has no days
    std::vector<Stage> stages;
    std::vector<Link> links; // links[i] stands between stages[i] and stages[i + 1]

    static FunnelTexts of(const VisibilityImpact& analysis);
    // "12%", "4.6%", "0%", "—".
    static std::string rateText(std::optional<double> share);
};

} // namespace lumo
