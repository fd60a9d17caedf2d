#include "store/PurchaseDraft.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

std::string PurchaseDraft::reviewSubject() const {
    return reviewSubject(id);
}

std::string PurchaseDraft::reviewSubject(int64_t draftID) {
    return "purchase:" + std::to_string(draftID);
}

nlohmann::json PurchaseDraft::toJSON() const {
    nlohmann::json json = {{"id", id},
                           {"appID", appID},
                           {"purchaseID", purchaseID},
                           {"productID", productID},
                           {"kind", kind},
                           {"locale", locale},
                           {"name", name}};
    putOptional(json, "description", description);
    putOptional(json, "backTranslation", backTranslation);
    json["status"] = status;
    json["createdBy"] = createdBy;
    json["createdAt"] = dateText(createdAt);
    return json;
}

PurchaseDraft PurchaseDraft::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The purchase text draft";
    requireObject(json, record);
    return PurchaseDraft{requiredInteger(json, record, "id"),
                         requiredText(json, record, "appID"),
                         requiredText(json, record, "purchaseID"),
                         requiredText(json, record, "productID"),
                         requiredText(json, record, "kind"),
                         requiredText(json, record, "locale"),
                         requiredText(json, record, "name"),
                         optionalText(json, record, "description"),
                         optionalText(json, record, "backTranslation"),
                         requiredText(json, record, "status"),
                         requiredText(json, record, "createdBy"),
                         requiredDate(json, record, "createdAt")};
}

} // namespace lumo
