#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// One version of an app that went live (a row of table releases).
struct Release {
    int64_t id = 0;
    std::string appID;
    std::string version;
    double liveAt = 0; // seconds since 1970
    std::string
        source; // "owner", "store", "sales" (estimated from sales) or "asc" (seen in App Store Connect)
    std::optional<std::string> note;

    bool operator==(const Release&) const = default;

    // A day that was named rather than seen (by the owner, an agent or a sales report) is stored at
    // noon UTC of that day and reads as that day in every time zone.
    static double namedDay(double utcMidnight) { return utcMidnight + 43'200; }

    // The date is an estimate, from sales reports or from App Store Connect.
    bool isEstimated() const { return source == "sales" || source == "asc"; }
    // The live day in the user's locale ("Mar 5"): a named day as it was named, a moment seen by the
    // store or App Store Connect (or picked in an older window) as the day of the user's time zone.
    std::string liveDay() const;
    // The live day, with "about " for estimated dates.
    std::string liveLabel() const;
    // The live day, with "about " and its origin for estimated dates.
    std::string liveDescription() const;

    nlohmann::json toJSON() const;
    static Release fromJSON(const nlohmann::json& json);
};

} // namespace lumo
