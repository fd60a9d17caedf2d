#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One Apple Ads account that the key can read.
struct AdAccount {
    std::int64_t id = 0;
    // Apple's name, or "Ad account <id>" when Apple gives none.
    std::string name;
    // The key's roles in the account, as Apple names them.
    std::vector<std::string> roles;

    bool operator==(const AdAccount&) const = default;

    // Keys "id", "name" and "roles", all required.
    nlohmann::json toJSON() const;
    static AdAccount fromJSON(const nlohmann::json& json);
};

} // namespace lumo
