#include "asc/VantorAppleToken.h"

#include "account/SyncError.h"
#include "base/ISO8601.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

std::optional<std::string> textAt(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

} // namespace

VantorAppleToken VantorAppleToken::decode(std::string_view body) {
    const auto unreadable = [] { return SyncError::badResponse("apple-token: no token in Vantor's answer"); };
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (!json.is_object()) throw unreadable();
    const auto token = textAt(json, "token");
    if (!token || token->empty()) throw unreadable();
    const auto expiresText = textAt(json, "expiresAt");
    const auto expiresAt = expiresText ? ISO8601::parse(*expiresText) : std::nullopt;
    if (!expiresAt) throw unreadable();
    auto vendorID = textAt(json, "vendorId");
    if (vendorID && vendorID->empty()) vendorID.reset();
    return {*token, *expiresAt, textAt(json, "issuerId").value_or(""), textAt(json, "keyId").value_or(""),
            std::move(vendorID)};
}

} // namespace lumo
