// In-app purchases and subscriptions of the App Store Connect client.
#include "asc/AppStoreConnect.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

// The version with the largest "version" number, the later one among equals; none without versions.
const ASCResource* newestVersion(const std::vector<ASCResource>& versions) {
    const ASCResource* newest = nullptr;
    double newestNumber = 0;
    for (const ASCResource& version : versions) {
        const double number = version.number("version").value_or(-1);
        if (!newest || number >= newestNumber) {
            newest = &version;
            newestNumber = number;
        }
    }
    return newest;
}

std::optional<std::string> textLock(const std::optional<std::string>& productState,
                                    const std::vector<ASCResource>& versions) {
    if (auto reason = ASCPurchase::lockReason(productState)) return reason;
    for (const ASCResource& version : versions) {
        if (auto reason = ASCPurchase::lockReason(version.string("state"))) return reason;
    }
    return std::nullopt;
}

ASCPurchase purchaseFrom(const ASCResource& resource, std::string kind) {
    ASCPurchase purchase;
    purchase.kind = std::move(kind);
    purchase.id = resource.id;
    purchase.productID = resource.string("productId").value_or("");
    purchase.referenceName = resource.string("name").value_or("");
    return purchase;
}

bool hasVersionReadyForReview(const std::vector<ASCResource>& versions) {
    return std::any_of(versions.begin(), versions.end(), [](const ASCResource& version) {
        return version.string("state") == "READY_FOR_REVIEW";
    });
}

// The subscriptions the group's relationship lists, in the order of the included resources.
std::vector<const ASCResource*> subscriptionsOf(const ASCResource& group, const ASCDoc& doc) {
    const ASCRelationship* relationship = group.relationship("subscriptions");
    const std::vector<ASCRef>* refs = relationship ? relationship->many() : nullptr;
    if (!refs || !doc.included) return {};
    std::set<std::string> ids;
    for (const ASCRef& ref : *refs)
        ids.insert(ref.id);
    std::vector<const ASCResource*> subscriptions;
    for (const ASCResource& resource : *doc.included) {
        if (resource.type == "subscriptions" && ids.count(resource.id)) subscriptions.push_back(&resource);
    }
    return subscriptions;
}

} // namespace

void AppStoreConnect::readPurchaseTexts(ASCPurchase& purchase, const std::optional<std::string>& state,
                                        const std::vector<Resource>& versions, std::stop_token stop) {
    if (const Resource* newest = newestVersion(versions)) {
        const char* collection = purchase.isSubscription() ? "subscriptionVersions" : "inAppPurchaseVersions";
        std::vector<ASCPurchase::Text> texts;
        for (const Resource& localization :
             all(std::string("/v1/") + collection + "/" + segment(newest->id) + "/localizations?limit=50",
                 stop)) {
            texts.push_back(ASCPurchase::Text{localization.string("locale").value_or(""),
                                              localization.string("name"), localization.string("description"),
                                              localization.id});
        }
        std::stable_sort(
            texts.begin(), texts.end(),
            [](const ASCPurchase::Text& a, const ASCPurchase::Text& b) { return a.locale < b.locale; });
        purchase.texts = std::move(texts);
        purchase.queuedUnsent = false;
        purchase.draftVersion.reset();
        if (newest->string("state") == "PREPARE_FOR_SUBMISSION") purchase.draftVersion = newest->id;
    }
    purchase.textLocked = textLock(state, versions);
}

std::vector<ASCPurchase> AppStoreConnect::inAppPurchases(const std::string& appID, std::stop_token stop) {
    std::vector<ASCPurchase> purchases;
    for (const Resource& resource : all("/v1/apps/" + segment(appID) + "/inAppPurchasesV2?limit=200", stop)) {
        ASCPurchase purchase =
            purchaseFrom(resource, resource.string("inAppPurchaseType").value_or("IN_APP_PURCHASE"));
        const std::optional<std::string> state = resource.string("state");
        const std::vector<Resource> versions =
            all("/v2/inAppPurchases/" + segment(resource.id) + "/versions?limit=50", stop);
        readPurchaseTexts(purchase, state, versions, stop);
        purchase.queuedUnsent = !ASCPurchase::lockReason(state) && hasVersionReadyForReview(versions);
        purchases.push_back(std::move(purchase));
    }
    return purchases;
}

std::vector<ASCPurchase> AppStoreConnect::subscriptions(const std::string& appID, std::stop_token stop) {
    const Doc doc =
        getDecoded("/v1/apps/" + segment(appID) +
                       "/subscriptionGroups?include=subscriptions&limit[subscriptions]=50&limit=50",
                   stop);
    std::vector<ASCPurchase> purchases;
    for (const Resource& group : doc.resources()) {
        for (const Resource* subscription : subscriptionsOf(group, doc)) {
            ASCPurchase purchase = purchaseFrom(*subscription, "SUBSCRIPTION");
            purchase.group = group.string("referenceName");
            const std::vector<Resource> versions =
                all("/v1/subscriptions/" + segment(subscription->id) + "/versions?limit=50", stop);
            readPurchaseTexts(purchase, subscription->string("state"), versions, stop);
            purchases.push_back(std::move(purchase));
        }
    }
    return purchases;
}

} // namespace lumo
