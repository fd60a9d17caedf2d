#pragma once

#include "research/CountryAudit.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace lumo {

// An app's audit: every audited country and the mean of their scores.
struct AuditSummary {
    std::optional<int64_t> score;        // none when no country was audited
    std::vector<CountryAudit> countries; // by country code

    bool operator==(const AuditSummary&) const = default;

    // Lowest score first; equal scores by country code.
    std::vector<CountryAudit> weakestFirst() const;

    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming a missing or mistyped key.
    static AuditSummary fromJSON(const nlohmann::json& json);
};

} // namespace lumo
