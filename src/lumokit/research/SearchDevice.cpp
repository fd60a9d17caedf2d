#include "research/SearchDevice.h"

#include <algorithm>

namespace lumo {

std::string_view searchDeviceName(SearchDevice device) {
    return device == SearchDevice::ipad ? "ipad" : "iphone";
}

std::optional<SearchDevice> searchDeviceNamed(std::string_view name) {
    if (name == "iphone") return SearchDevice::iphone;
    if (name == "ipad") return SearchDevice::ipad;
    return std::nullopt;
}

int searchDeviceCode(SearchDevice device) {
    return device == SearchDevice::ipad ? 27 : 29;
}

SearchDevice searchDeviceFor(const std::optional<std::vector<std::string>>& supportedDevices) {
    if (!supportedDevices) return SearchDevice::iphone;
    const auto anyStartsWith = [&](std::string_view prefix) {
        return std::any_of(supportedDevices->begin(), supportedDevices->end(),
                           [&](const std::string& device) { return device.starts_with(prefix); });
    };
    if (anyStartsWith("iPhone")) return SearchDevice::iphone;
    return anyStartsWith("iPad") ? SearchDevice::ipad : SearchDevice::iphone;
}

} // namespace lumo
