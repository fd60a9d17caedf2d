// The app context: categories and purchases.
#include "asc/AppStoreConnect.h"

namespace lumo {

namespace {

void addCategory(std::vector<std::string>& categories, const ASCResource& appInfo, const std::string& name) {
    const ASCRelationship* relationship = appInfo.relationship(name);
    if (const ASCRef* ref = relationship ? relationship->one() : nullptr) categories.push_back(ref->id);
}

} // namespace

ASCContext AppStoreConnect::context(const std::string& appID, std::stop_token stop) {
    const std::vector<Resource> appInfos =
        getDecoded("/v1/apps/" + segment(appID) +
                       "/appInfos?include=primaryCategory,secondaryCategory&limit=10",
                   stop)
            .resources();
    ASCContext context;
    if (const Resource* chosen = chosenAppInfo(appInfos)) {
        addCategory(context.categories, *chosen, "primaryCategory");
        addCategory(context.categories, *chosen, "secondaryCategory");
    }
    context.purchases = inAppPurchases(appID, stop);
    for (ASCPurchase& subscription : subscriptions(appID, stop))
        context.purchases.push_back(std::move(subscription));
    return context;
}

} // namespace lumo
