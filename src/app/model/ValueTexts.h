#pragma once

#include "app/model/Tone.h"
#include "store/KeywordStatus.h"

#include <string>

namespace lumo {

struct KeywordCheck;
struct ReleaseImpact;

// The texts of values that several screens show, so that each reads the same everywhere.
struct ValueTexts {
    ValueTexts() = delete;

    // "…" without a check, "—" when the app was not among the results, else "#" and the rank.
    static std::string rankText(const KeywordCheck* check);
    // "▲3", "▼12", "—", "new", "lost", or empty before a comparison exists.
    static std::string badge(const KeywordStatus::Movement& movement);
    // One sentence without a final full stop.
    static std::string sentence(const KeywordStatus::Movement& movement);
    // The verdict on downloads around a release; never okay.
    static Tone releaseTone(const ReleaseImpact& impact);
    // The abbreviated month and the day in the user's locale ("Mar 5").
    static std::string shortDate(double secondsSince1970);
    // The abbreviated date with its year, whatever the year ("Mar 5, 2026").
    static std::string dateWithYear(double secondsSince1970);
    // The same, with the year for a date in another year than now's ("Dec 18, 2025").
    static std::string shortDate(double secondsSince1970, double now);
    // "1 set", "3 sets": the count and its noun in the plain plural, or in the plural given.
    static std::string counted(int64_t count, const std::string& noun);
    static std::string counted(int64_t count, const std::string& one, const std::string& many);
    // "▲ 12%", "▼ 3%" or "0%"; a value that is not finite reads "—".
    static std::string percentChangeText(double fraction);
};

} // namespace lumo
