/*
 * Derives rates and relative changes from per-day averages, giving none instead of dividing by
 * zero; the territory changes all go through `relativeChange`.
 */
#include "impact/VisibilityImpact.h"

namespace lumo {

// The result is a fraction: 10 before and 12.5 after give 0.25, and a loss is negative.
std::optional<double> VisibilityImpact::relativeChange(double before, double after) {
    if (!(before > 0)) return std::nullopt;
    return (after - before) / before;
}

std::optional<double> VisibilityImpact::Totals::openRate() const {
    if (!(impressions > 0)) return std::nullopt;
    return pageViews / impressions;
}

std::optional<double> VisibilityImpact::Totals::downloadRate() const {
    if (!(pageViews > 0)) return std::nullopt;
    return firstDownloads / pageViews;
}

std::optional<double> CountryVisibility::impressionsChange() const {
    return VisibilityImpact::relativeChange(before.impressions, after.impressions);
}

std::optional<double> CountryVisibility::pageViewsChange() const {
    return VisibilityImpact::relativeChange(before.pageViews, after.pageViews);
}

std::optional<double> CountryVisibility::firstDownloadsChange() const {
    return VisibilityImpact::relativeChange(before.firstDownloads, after.firstDownloads);
}

// Needs reports on both sides, so that zero impressions before means none were counted rather than
// no report.
bool CountryVisibility::newlyShown() const {
    return discoveryComparable && before.impressions == 0 && after.impressions > 0;
}

} // namespace lumo
