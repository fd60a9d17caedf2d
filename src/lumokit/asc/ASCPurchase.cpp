#include "asc/ASCPurchase.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

std::optional<std::string> ASCPurchase::lockReason(const std::optional<std::string>& state) {
    if (state == "READY_FOR_REVIEW") {
        return "it's waiting in a review submission in App Store Connect that hasn't been sent, so Apple "
               "won't "
               "change its text. Remove it from that submission (it goes back in when you submit the "
               "version), "
               "then upload again.";
    }
    if (state == "WAITING_FOR_REVIEW" || state == "IN_REVIEW") {
        return "it's in review at Apple, so its text can't change until the review ends.";
    }
    return std::nullopt;
}

nlohmann::json ASCPurchase::Text::toJSON() const {
    nlohmann::json json = {{"locale", locale}, {"id", id}};
    putOptional(json, "name", name);
    putOptional(json, "description", description);
    return json;
}

ASCPurchase::Text ASCPurchase::Text::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The purchase text";
    requireObject(json, record);
    return Text{requiredText(json, record, "locale"), optionalText(json, record, "name"),
                optionalText(json, record, "description"), requiredText(json, record, "id")};
}

nlohmann::json ASCPurchase::toJSON() const {
    nlohmann::json textsJSON = nlohmann::json::array();
    for (const Text& text : texts)
        textsJSON.push_back(text.toJSON());
    nlohmann::json json = {{"kind", kind},
                           {"id", id},
                           {"productID", productID},
                           {"referenceName", referenceName},
                           {"texts", std::move(textsJSON)},
                           {"queuedUnsent", queuedUnsent}};
    putOptional(json, "group", group);
    putOptional(json, "textLocked", textLocked);
    putOptional(json, "draftVersion", draftVersion);
    return json;
}

ASCPurchase ASCPurchase::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The purchase";
    requireObject(json, record);
    ASCPurchase purchase;
    purchase.kind = requiredText(json, record, "kind");
    purchase.id = requiredText(json, record, "id");
    purchase.productID = requiredText(json, record, "productID");
    purchase.referenceName = requiredText(json, record, "referenceName");
    purchase.group = optionalText(json, record, "group");
    for (const nlohmann::json& text : requiredArray(json, record, "texts"))
        purchase.texts.push_back(Text::fromJSON(text));
    purchase.textLocked = optionalText(json, record, "textLocked");
    purchase.queuedUnsent = requiredBool(json, record, "queuedUnsent");
    purchase.draftVersion = optionalText(json, record, "draftVersion");
    return purchase;
}

} // namespace lumo
