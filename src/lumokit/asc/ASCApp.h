#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// An app of the developer's App Store Connect account.
struct ASCApp {
    std::string id;
    std::string name;
    std::string bundleID;
    // The app's main listing language, an App Store Connect locale code.
    std::string primaryLocale;
    std::optional<std::string> sku;

    bool operator==(const ASCApp&) const = default;

    nlohmann::json toJSON() const;
    static ASCApp fromJSON(const nlohmann::json& json);
};

} // namespace lumo
