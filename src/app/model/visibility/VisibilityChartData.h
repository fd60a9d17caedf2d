#pragma once

#include "app/model/review/ReviewTexts.h"
#include "impact/VisibilityImpact.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The day-by-day numbers of the visibility card for one measure: the averages on each side, the
// bars of each day, the scale and the note on when the numbers settle.
struct VisibilityChartData {
    enum class Measure { impressions, pageViews, downloads };
    enum class Content { downloadsSentence, comparison, daily, none };
    using DayKind = VisibilityImpact::DayTotals::Kind;

    struct Bar {
        double day = 0;   // the day's start, seconds since 1970 (UTC)
        std::string part; // "Search", "Other" or "All"
        int64_t value = 0;
        DayKind kind = DayKind::other;

        bool operator==(const Bar&) const = default;
    };

    VisibilityChartData(const VisibilityImpact& analysis, Measure measure);

    static std::string label(Measure measure);
    static std::string explanation(Measure measure);
    // The day's start in UTC, none for a text that is no day.
    static std::optional<double> dayStart(const std::string& day);
    // A day's bars: its search and other parts for impressions, one part otherwise.
    std::vector<Bar> dayBars(const VisibilityImpact::DayTotals& day) const;
    // The fill opacity of a bar by its day's part in the comparison.
    static double barOpacity(const Bar& bar);

    int64_t valueOf(const VisibilityImpact::DayTotals& day) const;
    double average(DayKind kind) const;
    // The largest value but an excluded spike, with room above; 4.6 for small or no values.
    double scaleTop() const;
    Content content() const;
    // "Numbers keep moving …" while the last reported day is within four weeks of going live.
    std::optional<std::string> settleNote() const;

    const VisibilityImpact& analysis;
    Measure measure;
    double averageBefore;
    double averageAfter;
    ReviewTexts::ChangeLabel change;
};

} // namespace lumo
