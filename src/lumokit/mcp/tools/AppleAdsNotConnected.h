#pragma once

namespace lumo {

// The ordinary answer of the Apple Ads tools on a server without an Apple Ads client; it comes before
// any argument is read, so an agent learns the real obstacle first.
inline constexpr const char* appleAdsNotConnected =
    "Apple Ads isn't connected. The owner adds it in Settings \u2192 Apple Ads (docs/APPLE_ADS_SETUP.md).";

} // namespace lumo
