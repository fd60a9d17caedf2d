#include "asc/ASCContext.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json ASCContext::toJSON() const {
    nlohmann::json purchasesJSON = nlohmann::json::array();
    for (const ASCPurchase& purchase : purchases)
        purchasesJSON.push_back(purchase.toJSON());
    return {{"categories", categories}, {"purchases", std::move(purchasesJSON)}};
}

ASCContext ASCContext::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The app context";
    requireObject(json, record);
    ASCContext context;
    context.categories = requiredTexts(json, record, "categories");
    for (const nlohmann::json& item : requiredArray(json, record, "purchases")) {
        context.purchases.push_back(ASCPurchase::fromJSON(item));
    }
    return context;
}

} // namespace lumo
