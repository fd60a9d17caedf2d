#pragma once

#include "app/model/overview/ImpactLists.h"
#include "app/model/Tone.h"
#include "pricing/ReleaseImpact.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The did-the-update-work card's sentences, its state and the looks of its downloads chart, its
// country bars and its earlier-updates chart, worked out from the release impact.
struct ImpactCardTexts {
    ImpactCardTexts() = delete;

    enum class State { needsVendorNumber, waiting, full };
    static State state(const std::optional<std::string>& vendorNumber, bool hasImpact);
    // The waiting state's line: reading, the sales reader's status or no reports yet.
    static std::string waitingText(bool loading, const std::optional<std::string>& salesStatus);

    // "First downloads in the 14 days since 2.1 went live…, against the 14 before."
    static std::string summary(const ReleaseImpact& impact, const std::string& liveNote,
                               const std::string& baseline);
    // "12 → 30 downloads", with ", too few to judge" under 20 in all.
    static std::string totalsLine(const ReleaseImpact& impact);
    // The change of the totals; none without downloads before.
    static std::optional<double> totalChange(const ReleaseImpact& impact);
    // "3 more countries had their first download or two: A, B, C"; names are already display names.
    static std::optional<std::string> firstDownloadsLine(const std::vector<std::string>& names);
    // "2 other countries had no downloads before or after."
    static std::optional<std::string> noDownloadsLine(const ReleaseImpact& impact);
    // "All 9 countries" or "Show fewer"; none while every row fits. Expanded shows every row.
    static std::optional<std::string> showAllLabel(size_t rows, bool showAll);
    static size_t shownRows(size_t rows, bool showAll);

    // The downloads chart's derived values.
    struct DailyLook {
        double beforeAverage = 0;
        double afterAverage = 0;
        bool hasBefore = false;
        bool hasAfter = false;
        bool hasExcluded = false;
        double yTop = 4.6;
    };
    static DailyLook dailyLook(const std::vector<ImpactLists::DayDownloads>& days);
    enum class DayLook { excluded, before, above, below };
    static DayLook dayLook(const ImpactLists::DayDownloads& day, const DailyLook& look);
    // Where the still-to-come band ends (28 days after go-live), when the window is still short.
    static std::optional<double> settleEnd(std::optional<double> liveDay, int64_t windowDays,
                                           const std::vector<ImpactLists::DayDownloads>& days);

    // One country row's after-bar tone, change text and its tone, and its sales help line.
    static Tone barTone(const CountryImpact& row, bool isNew);
    struct Change {
        std::string text;
        Tone tone = Tone::none;
        bool tooFew = false;
    };
    static Change changeText(const CountryImpact& row);
    static std::string salesLine(const CountryImpact& row);

    // One bar of the earlier-updates chart, in the reverse of the history's order.
    struct EarlierBar {
        std::string version;
        std::optional<double> change;
        bool enough = false;
        // Capped to -100…150, in percent.
        double height = 0;
        std::string label;
        Tone tone = Tone::none;
    };
    static std::vector<EarlierBar> earlierBars(const std::vector<ReleaseImpact>& history);
};

} // namespace lumo
