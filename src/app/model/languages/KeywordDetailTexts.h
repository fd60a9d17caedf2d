#pragma once

#include "app/model/Tone.h"
#include "research/KeywordAdvice.h"
#include "store/AdsPopularity.h"
#include "store/KeywordStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the keyword detail beside the board says about one tracked keyword, decided without a display.
struct KeywordDetailTexts {
    KeywordDetailTexts() = delete;

    static std::string eyebrow(const std::string& countryName) { return countryName + " · people type"; }
    // The meaning, else "same as written" when the term is its idea, else the idea.
    static std::string meaningText(const TrackedKeyword& keyword);

    struct Marked {
        std::string text;
        Tone tone = Tone::none;
        bool operator==(const Marked&) const = default;
    };
    // "#7" or "Not found", toned by the rank band.
    static Marked rankPill(const KeywordCheck* latest);
    static ColorToken movementColor(const KeywordStatus::Movement& movement);

    // The "Searched" row: Apple's own number when Apple lists the term, else the estimate.
    struct Searched {
        std::optional<int64_t> value;
        std::string source;
        std::string missing;
        std::string note; // empty when there is none
        bool operator==(const Searched&) const = default;
    };
    static Searched searched(const KeywordStatus& status, const std::string& countryName,
                             const std::vector<AdsPopularity>& appleHistory);
    // " Earlier weeks: 40, — (not listed), 38." from the weeks before the newest, at most three.
    static std::string earlierWeeks(const std::vector<AdsPopularity>& appleHistory);
    // The advice line's tooltip: what its verdict means, then "Trend: <label>" when asked for.
    static std::string adviceTooltip(const KeywordAdvice& advice, bool showTrend);
    // Whether the word deserves a place in the country's listing.
    static Marked verdict(const KeywordStatus& status);

    // The first three of the search's top apps and how many use the word in their name.
    struct TopApps {
        std::vector<KeywordCheck::TopApp> shown;
        std::string summary;
        std::string allLink; // empty when every app is shown
        bool operator==(const TopApps&) const = default;
    };
    static TopApps topApps(const KeywordCheck* latest);

    // The rank chart's points, oldest first, in a `width` × `height` box; none for a check that
    // didn't find the app.
    struct SparkPoint {
        double x = 0;
        std::optional<double> y;
        bool operator==(const SparkPoint&) const = default;
    };
    static std::vector<SparkPoint> sparkPoints(const std::vector<KeywordCheck>& history, double width,
                                               double height);
    // The chart's tooltip (empty when every check found the app) and its accessible description.
    static std::string sparkTooltip(const std::vector<KeywordCheck>& history);
    static std::string sparkDescription(const std::vector<KeywordCheck>& history);
};

} // namespace lumo
