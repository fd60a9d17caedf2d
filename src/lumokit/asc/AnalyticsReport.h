#pragma once

#include <string>

namespace lumo {

// An app's request that Apple prepare App Analytics reports.
struct AnalyticsReportRequest {
    std::string id;
    std::string accessType;              // "ONGOING" for daily reports; "" when not given
    bool stoppedDueToInactivity = false; // Apple stopped the reports because nobody read them

    bool operator==(const AnalyticsReportRequest&) const = default;

    bool isActive() const { return accessType == "ONGOING" && !stoppedDueToInactivity; }
};

// One daily file of a report, as Apple processed it.
struct AnalyticsInstance {
    std::string id;
    std::string processingDate; // as Apple writes it; compared only as text

    bool operator==(const AnalyticsInstance&) const = default;
};

} // namespace lumo
