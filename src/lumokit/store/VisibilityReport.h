#pragma once

#include <array>
#include <string_view>

namespace lumo {

// The two App Analytics reports the program reads, walked in this order.
enum class VisibilityReport { engagement, downloads };

constexpr std::array<VisibilityReport, 2> allVisibilityReports{VisibilityReport::engagement,
                                                               VisibilityReport::downloads};

// The value of the `report` column: "engagement" or "downloads".
constexpr std::string_view reportName(VisibilityReport report) {
    return report == VisibilityReport::engagement ? "engagement" : "downloads";
}
// The report's name at Apple.
constexpr std::string_view appleReportName(VisibilityReport report) {
    return report == VisibilityReport::engagement ? "App Store Discovery and Engagement Standard"
                                                  : "App Downloads Standard";
}
// The category Apple files the report under.
constexpr std::string_view reportCategory(VisibilityReport report) {
    return report == VisibilityReport::engagement ? "APP_STORE_ENGAGEMENT" : "COMMERCE";
}

} // namespace lumo
