#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// An in-app purchase or auto-renewable subscription as App Store Connect holds it, with the texts
// of its newest version and what stands in the way of changing them. Agents receive it as JSON.
struct ASCPurchase {
    // One localization of the product's newest version.
    struct Text {
        std::string locale;
        std::optional<std::string> name;
        std::optional<std::string> description;
        // The localization resource's id, which text writes update.
        std::string id;

        bool operator==(const Text&) const = default;
        nlohmann::json toJSON() const;
        static Text fromJSON(const nlohmann::json& json);
    };

    // "SUBSCRIPTION", or the in-app purchase type ("CONSUMABLE", "NON_CONSUMABLE", ...).
    std::string kind;
    std::string id;
    std::string productID;
    std::string referenceName;
    // Subscriptions only: the subscription group's reference name.
    std::optional<std::string> group;
    // Sorted by locale.
    std::vector<Text> texts;
    // Why the texts can't change now; a sentence that starts in lower case after the caller's lead-in.
    std::optional<std::string> textLocked;
    // In-app purchases only: a version waits in a review submission that has not been sent.
    bool queuedUnsent = false;
    // The newest version when it is still being prepared: where new texts go.
    std::optional<std::string> draftVersion;

    bool operator==(const ASCPurchase&) const = default;

    bool isSubscription() const { return kind == "SUBSCRIPTION"; }

    // The lock sentence for a product or version state, if that state locks the texts.
    static std::optional<std::string> lockReason(const std::optional<std::string>& state);

    nlohmann::json toJSON() const;
    static ASCPurchase fromJSON(const nlohmann::json& json);
};

} // namespace lumo
