#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// An agent's draft of the display name and description of one in-app purchase or subscription in one
// App Store language. Statuses: "draft", "approved", "rejected", "superseded", "uploaded".
struct PurchaseDraft {
    int64_t id = 0; // 0 until stored
    std::string appID;
    std::string purchaseID; // the App Store Connect id
    std::string productID;  // named in every message about the draft
    std::string kind;       // "SUBSCRIPTION", or the in-app purchase type
    std::string locale;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> backTranslation; // the writer's English rendering, for reviewers
    std::string status = "draft";
    std::string createdBy;
    double createdAt = 0; // seconds since 1970

    bool operator==(const PurchaseDraft&) const = default;

    bool isSubscription() const { return kind == "SUBSCRIPTION"; }
    // "purchase:12": the subject reviews of this draft carry.
    std::string reviewSubject() const;
    static std::string reviewSubject(int64_t draftID);

    // Field names as keys; absent optionals left out; createdAt as ISO-8601 text.
    nlohmann::json toJSON() const;
    static PurchaseDraft fromJSON(const nlohmann::json& json);
};

} // namespace lumo
