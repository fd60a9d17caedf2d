#pragma once

#include "store/StringReviewState.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct Review;

// A translated interface string of the app, waiting for review and write-back.
struct StringDraft {
    std::string language; // catalog language, such as "fr" or "pt-BR"
    std::string key;
    std::string value;
    std::optional<std::string> backTranslation;
    std::string createdBy = "agent";

    bool operator==(const StringDraft&) const = default;

    // The state the given reviews put this draft in (see StringReviewIndex::state).
    StringReviewState reviewState(const std::vector<Review>& reviews) const;

    nlohmann::json toJSON() const;
    static StringDraft fromJSON(const nlohmann::json& json);
};

} // namespace lumo
