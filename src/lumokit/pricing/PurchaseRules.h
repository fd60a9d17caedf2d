#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumo {

struct PurchaseDraft;

// Apple's length rules for the texts of in-app purchases, counted in user-perceived characters.
// Subscriptions are held only to a non-empty name without line breaks; their lengths are advice.
struct PurchaseRules {
    PurchaseRules() = delete;

    static constexpr std::size_t nameMinimum = 2;
    static constexpr std::size_t nameMaximum = 30;
    static constexpr std::size_t descriptionLimit = 45;

    // What keeps the draft from being sent, in a fixed order; empty when it may be sent.
    static std::vector<std::string> problems(const PurchaseDraft& draft);
    // Lengths past the in-app purchase limits, for subscriptions only.
    static std::vector<std::string> warnings(const PurchaseDraft& draft);
};

} // namespace lumo
