#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

// The selected app as it was when an operation began. The operation takes one before it awaits and
// writes what it read only while the ticket is current, so a result for an app the owner has left
// never lands in another app's state.
class SelectionTicket {
public:
    SelectionTicket(const uint64_t& generation, std::optional<std::string> appID)
        : live_(&generation), generation_(generation), appID_(std::move(appID)) {}

    // No other app was selected since the ticket was taken.
    bool current() const { return *live_ == generation_; }
    // The app selected then; none for no selection.
    const std::optional<std::string>& appID() const { return appID_; }

private:
    const uint64_t* live_;
    uint64_t generation_;
    std::optional<std::string> appID_;
};

} // namespace lumo
