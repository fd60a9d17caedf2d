/*
 * Compares purchase text drafts with the products in an App Store Connect context and lists the
 * requests that would bring the texts up to date. One planner object lives for a whole call and
 * takes the drafts in order, so it can share a version start among the languages of a product.
 * Each draft ends as steps, as a blocker, as held back, or as nothing when its text already
 * matches. Steps are only collected here, and their ids follow the order in which they are
 * appended.
 */
#include "pricing/PurchaseDraftUpload.h"

#include "asc/ASCContext.h"
#include "asc/ASCPurchase.h"
#include "asc/AppStoreConnect.h"
#include "base/RecordJSON.h"
#include "base/LumoError.h"
#include "pricing/PurchaseRules.h"
#include "store/PurchaseDraft.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumo {

namespace {

// The names that differ between subscriptions and in-app purchases. Localization and version serve
// both as resource types in bodies and as path segments; versionRelation is the key that links a
// new version to its product.
struct PurchaseResources {
    const char* localization;
    const char* version;
    const char* versionRelation;
    const char* product;
};

PurchaseResources resourcesFor(const PurchaseDraft& draft) {
    if (draft.isSubscription())
        return {"subscriptionLocalizations", "subscriptionVersions", "subscription", "subscriptions"};
    return {"inAppPurchaseLocalizations", "inAppPurchaseVersions", "inAppPurchase", "inAppPurchases"};
}

// The attributes that change an existing text: a new name, and a description only when the draft
// has a non-empty one that differs (a draft never clears a description).
std::map<std::string, std::string> changedTexts(const PurchaseDraft& draft, const ASCPurchase::Text* existing) {
    // Without an existing text both old values are empty, so a non-empty name or description
    // counts as changed.
    std::map<std::string, std::string> fields;
    const std::string oldName = existing && existing->name ? *existing->name : "";
    const std::string oldDescription = existing && existing->description ? *existing->description : "";
    if (draft.name != oldName) fields["name"] = draft.name;
    if (draft.description && !draft.description->empty() && *draft.description != oldDescription)
        fields["description"] = *draft.description;
    return fields;
}

std::string textBody(nlohmann::json data) {
    return recordjson::compactText({{"data", std::move(data)}});
}

// Collects one plan over many drafts. It keeps pointers into the context's purchases, so the
// context must outlive it, and take() moves the result out, so it comes last.
class PurchaseTextPlanner {
public:
    PurchaseTextPlanner(const ASCContext& context, std::int64_t firstStepID) : firstStepID_(firstStepID) {
        for (const ASCPurchase& purchase : context.purchases)
            purchases_.emplace(purchase.id, &purchase);
    }

    void plan(const PurchaseDraft& draft) {
        const std::string label = draft.locale + " " + draft.productID;
        const auto found = purchases_.find(draft.purchaseID);
        if (found == purchases_.end()) {
            result_.blockers.push_back(label + ": App Store Connect no longer has this product.");
            return;
        }
        const ASCPurchase& purchase = *found->second;
        // A locked product sends nothing, and the rule checks are skipped. Its warning names the
        // product rather than the language, so several drafts of it share one warning, while each
        // draft is held under its own product and locale key.
        if (purchase.textLocked) {
            const std::string warning = purchase.productID + ": text not sent this time; " + *purchase.textLocked;
            if (std::find(result_.warnings.begin(), result_.warnings.end(), warning) == result_.warnings.end())
                result_.warnings.push_back(warning);
            result_.held.insert(draft.productID + "|" + draft.locale);
            return;
        }
        // Problems don't end the planning of this draft: its step is still added, so a plan can
        // hold blockers and steps together.
        for (const std::string& problem : PurchaseRules::problems(draft))
            result_.blockers.push_back(label + ": " + problem);
        for (const std::string& warning : PurchaseRules::warnings(draft))
            result_.warnings.push_back(label + ": " + warning);
        planText(draft, purchase);
    }

    UploadPlan take() { return std::move(result_); }

private:
    void planText(const PurchaseDraft& draft, const ASCPurchase& purchase) {
        const auto existing = std::find_if(purchase.texts.begin(), purchase.texts.end(),
                                           [&](const ASCPurchase::Text& text) { return text.locale == draft.locale; });
        const ASCPurchase::Text* text = existing == purchase.texts.end() ? nullptr : &*existing;
        std::map<std::string, std::string> fields = changedTexts(draft, text);
        const PurchaseResources types = resourcesFor(draft);
        UploadStep step;
        step.locale = draft.locale;
        step.product = draft.productID;
        nlohmann::json data = {{"type", types.localization}};
        if (text) {
            // Returns before startVersion, so an unchanged text never opens a new version.
            if (fields.empty()) return;
            step.kind = UploadStep::Kind::updatePurchaseText;
            step.method = "PATCH";
            // Only with a draft version is the known text id used. Otherwise the path carries a
            // placeholder and the body has no id, and newVersionFor ties the step to the version
            // start.
            if (purchase.draftVersion) {
                // The id goes into the path: one App Store Connect would not have given is refused.
                try {
                    step.path = std::string("/v2/") + types.localization + "/" + AppStoreConnect::segment(text->id);
                } catch (const LumoError& error) {
                    result_.blockers.push_back(draft.locale + " " + draft.productID + ": " + error.message());
                    return;
                }
                data["id"] = text->id;
            } else {
                step.path = std::string("/v2/") + types.localization + "/(new version)";
            }
        } else {
            // Set even if changedTexts left it out, because a new language always carries its name
            // and locale.
            fields["name"] = draft.name;
            fields["locale"] = draft.locale;
            step.kind = UploadStep::Kind::addPurchaseLanguage;
            step.method = "POST";
            step.path = std::string("/v2/") + types.localization;
            data["relationships"] = {
                {"version", {{"data", {{"id", purchase.draftVersion.value_or("")}, {"type", types.version}}}}}};
        }
        // Has to run before this text step is appended, so that the version start gets the lower
        // id. With firstStepID 5 and two changed languages of one product, step 5 starts the
        // version and steps 6 and 7 carry the texts.
        if (!purchase.draftVersion) {
            startVersion(draft, purchase, types);
            step.newVersionFor = purchase.id;
        }
        // Copied into the body first, since the next line moves the fields away.
        data["attributes"] = fields;
        step.fields = std::move(fields);
        step.body = textBody(std::move(data));
        append(std::move(step));
    }

    void startVersion(const PurchaseDraft& draft, const ASCPurchase& purchase, const PurchaseResources& types) {
        // The insert succeeds only for the first draft that needs a version of this purchase;
        // later ones reuse that start.
        if (!versionsStarted_.insert(purchase.id).second) return;
        UploadStep start;
        start.kind = UploadStep::Kind::startPurchaseVersion;
        start.method = "POST";
        start.path = std::string("/v1/") + types.version;
        start.body = textBody({{"type", types.version},
                               {"relationships",
                                {{types.versionRelation, {{"data", {{"id", purchase.id}, {"type", types.product}}}}}}}});
        start.product = draft.productID;
        start.newVersionFor = purchase.id;
        append(std::move(start));
    }

    void append(UploadStep step) {
        // Taken from the number of steps so far, so ids run without gaps even when drafts in
        // between are blocked or unchanged.
        step.id = firstStepID_ + static_cast<std::int64_t>(result_.steps.size());
        result_.steps.push_back(std::move(step));
    }

    std::int64_t firstStepID_;
    std::map<std::string, const ASCPurchase*> purchases_;
    std::set<std::string> versionsStarted_;
    UploadPlan result_;
};

} // namespace

UploadPlan PurchaseDraftUpload::uploadPlan(const ASCContext& context, const std::vector<PurchaseDraft>& drafts,
                                           std::int64_t firstStepID) {
    PurchaseTextPlanner planner(context, firstStepID);
    for (const PurchaseDraft& draft : drafts)
        planner.plan(draft);
    return planner.take();
}

} // namespace lumo
