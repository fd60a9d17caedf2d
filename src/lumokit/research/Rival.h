#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace lumo {

// A competing app the developer watches for one of their apps.
struct Rival {
    int64_t id = 0;   // App Store id
    std::string name; // as the public App Store gave it when it was added

    bool operator==(const Rival&) const = default;

    nlohmann::json toJSON() const;
    // Needs "id" (a whole number) and "name"; throws LumoError::badData otherwise.
    static Rival fromJSON(const nlohmann::json& json);
};

} // namespace lumo
