#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// One App Store version of an app.
struct ASCVersion {
    std::string id;
    std::string platform;
    std::string versionString;
    // The App Store Connect state, compared as exact text.
    std::string state;
    // Seconds since 1970.
    std::optional<double> createdDate;
    // Whether a build is attached, once a caller has found out.
    std::optional<bool> hasBuild;

    bool operator==(const ASCVersion&) const = default;

    // Its texts can be changed.
    bool isEditable() const { return isEditableState(state); }
    // It is on sale.
    bool isLive() const { return isLiveState(state); }
    // It is submitted and on its way to the store.
    bool isPending() const { return isPendingState(state); }

    static bool isEditableState(std::string_view state);
    static bool isLiveState(std::string_view state);
    static bool isPendingState(std::string_view state);

    // The state as people read it: "live", or "waiting for review" for "WAITING_FOR_REVIEW".
    static std::string stateLabel(std::string_view state);

    // "createdDate" is ISO 8601 text in UTC.
    nlohmann::json toJSON() const;
    static ASCVersion fromJSON(const nlohmann::json& json);
};

} // namespace lumo
