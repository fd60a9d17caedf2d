#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// The device whose search results are read, stored and exchanged as its name ("iphone", "ipad").
enum class SearchDevice { iphone, ipad };

std::string_view searchDeviceName(SearchDevice device);
// The device of a name; none for any other text.
std::optional<SearchDevice> searchDeviceNamed(std::string_view name);
// The device number the store-front header carries: 29 for iphone, 27 for ipad.
int searchDeviceCode(SearchDevice device);
// The device of an app's supported devices: iphone when any entry starts with "iPhone", else ipad
// when any starts with "iPad", else iphone (also for no list at all).
SearchDevice searchDeviceFor(const std::optional<std::vector<std::string>>& supportedDevices);

} // namespace lumo
