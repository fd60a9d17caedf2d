#pragma once

namespace lumo {

// The App Store's character limits for the listing texts.
struct ListingLimits {
    static constexpr int name = 30;
    static constexpr int subtitle = 30;
    static constexpr int keywords = 100;
    static constexpr int promotionalText = 170;
    static constexpr int description = 4000;
    static constexpr int whatsNew = 4000;
};

} // namespace lumo
