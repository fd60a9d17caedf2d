#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// App Store version numbers ("2.4.1"): what the owner may type, their order and the next one.
struct VersionNumber {
    VersionNumber() = delete;

    // One to three dot-separated parts, each of ASCII digits only: the form App Store Connect takes
    // and the form `isLower` orders by value.
    static bool parse(std::string_view text);
    // Part by part by integer value ("2.10" after "2.9"), a missing part counting as 0, so 1.2 and
    // 1.2.0 are equal; a part that is not an integer counts as 0. Parts of any length compare exactly.
    static bool isLower(std::string_view a, std::string_view b);
    // The highest of the versions with its last part raised by one ("1.10" gives "1.11", "2" gives
    // "2.1"); "1.0" when there is nothing to go on.
    static std::string next(const std::vector<std::string>& versions);
};

} // namespace lumo
