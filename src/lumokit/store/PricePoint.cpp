#include "store/PricePoint.h"

#include "base/Base64.h"
#include "base/NumberText.h"
#include "base/RecordJSON.h"

#include <cmath>
#include <limits>

namespace lumo {

using namespace recordjson;

namespace {

// Longer ids are not App Store Connect's; decoding them would only cost time.
constexpr std::size_t longestPointID = 4096;

std::optional<std::string> memberText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return std::string(value.get<bool>() ? "1" : "0");
    if (value.is_number_integer() && value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return NumberText::integer(value.get<std::int64_t>());
    if (value.is_number_float()) return NumberText::decimal(value.get<double>());
    return std::nullopt;
}

} // namespace

std::int64_t PricePoint::cents(double price) {
    const double scaled = std::round(price * 100); // std::round rounds halves away from zero
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e15) return 0;
    return static_cast<std::int64_t>(scaled);
}

std::optional<std::map<std::string, std::string>> PricePoint::decodeID(std::string_view id) {
    if (id.size() > longestPointID) return std::nullopt;
    std::string text(id);
    for (char& c : text) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    while (text.size() % 4 != 0)
        text += '=';
    const std::optional<std::string> bytes = base64Decode(text);
    if (!bytes) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    std::map<std::string, std::string> members;
    for (const auto& [key, value] : json.items())
        if (auto member = memberText(value)) members.emplace(key, std::move(*member));
    return members;
}

std::optional<std::string> PricePoint::tier() const {
    const auto members = decodeID(id);
    if (!members) return std::nullopt;
    const auto found = members->find("p");
    if (found == members->end()) return std::nullopt;
    return found->second;
}

nlohmann::json PricePoint::toJSON() const {
    return {{"id", id}, {"territory", territory}, {"customerPrice", customerPrice}, {"proceeds", proceeds}};
}

PricePoint PricePoint::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The price point";
    requireObject(json, record);
    return {requiredText(json, record, "id"), requiredText(json, record, "territory"),
            requiredNumber(json, record, "customerPrice"), requiredNumber(json, record, "proceeds")};
}

} // namespace lumo
