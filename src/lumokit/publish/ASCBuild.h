#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace lumo {

// One build of the app as App Store Connect reports it.
struct ASCBuild {
    std::string id;
    std::string number;                 // the build number; empty when Apple sends none
    std::optional<std::string> version; // of its pre-release version, when the answer names it
    std::string processing;             // "VALID", "PROCESSING", ...; empty when Apple sends none
    std::optional<double> uploaded;     // seconds since 1970

    bool operator==(const ASCBuild&) const = default;

    // Apple finished processing it, so a version can use it.
    bool isValid() const { return processing == "VALID"; }
};

} // namespace lumo

template <> struct std::hash<lumo::ASCBuild> {
    std::size_t operator()(const lumo::ASCBuild& build) const noexcept;
};
