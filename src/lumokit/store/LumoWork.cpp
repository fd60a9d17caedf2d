#include "store/LumoWork.h"

#include <vector>

namespace lumo {

namespace {

std::string counted(int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

std::string LumoWork::summary() const {
    std::vector<std::string> parts;
    if (listings >= 1) parts.push_back("listing text in " + counted(listings, "language"));
    if (purchaseTexts > 0) parts.push_back(counted(purchaseTexts, "in-app purchase text"));
    if (prices > 0) parts.push_back(counted(prices, "price change"));
    if (uploadedVersion) parts.push_back("uploaded to " + *uploadedVersion);
    if (parts.empty()) return "Lumo hasn't changed anything on the App Store for this app yet.";
    std::string line = "Lumo sent: " + parts.front();
    for (size_t i = 1; i < parts.size(); ++i)
        line += " \u00b7 " + parts[i];
    return line + ".";
}

} // namespace lumo
