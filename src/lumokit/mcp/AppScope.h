#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// Ids of drafts and reviews that a tool takes must name one of the app the call is about, so that
// a call for one app can never read, review or change another app's work.
struct AppScope {
    AppScope() = delete;

    // Passes when the draft was found (`ownerAppID` present) and belongs to `appID`; otherwise
    // LumoError::notFound naming the draft, the same for an unknown id and another app's id.
    // `what` names the kind of draft ("listing draft"), `listingTool` the tool that lists its ids.
    static void requireDraftOfApp(const std::string& what, int64_t id,
                                  const std::optional<std::string>& ownerAppID, const std::string& appID,
                                  const std::string& listingTool);
};

} // namespace lumo
