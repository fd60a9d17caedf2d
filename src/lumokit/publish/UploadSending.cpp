// Sending a confirmed upload plan: one request per step, with the fallbacks that let a plan made
// from App Store Connect's earlier state still go through.
#include "asc/AppStoreConnect.h"
#include "publish/AnswerMembers.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "publish/UploadPlan.h"
#include "publish/UploadProgress.h"
#include "publish/UploadResult.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace lumo {

namespace {

// A step whose first request went out and whose later request failed; its text says both.
class PartlySent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A purchase version started (or found) in this run, with its localizations by locale.
struct PurchaseVersionTarget {
    std::string versionID;
    std::map<std::string, std::string> localizationIDs;
};

const std::set<std::string>& localizationParentTypes() {
    static const std::set<std::string> types{"inAppPurchaseVersions", "subscriptionVersions"};
    return types;
}

// A JSON:API type name goes into a path as it is, so it must be a plain name.
std::string sendingTypeName(const std::string& type, const char* failure) {
    const bool plain = !type.empty() && std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    if (!plain) throw LumoError::badData(failure);
    return type;
}

bool sendingEndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string sendingBody(nlohmann::json data) {
    return recordjson::compactText({{"data", std::move(data)}});
}

// The id of the version the step starts, or of the one Apple already has in preparation; `started`
// tells which.
std::string newVersionID(AppStoreConnect& asc, const UploadStep& step, const std::string& productID,
                         bool subscription, bool& started) {
    try {
        const std::string reply = asc.send(step.path, "POST", step.body);
        started = true;
        const nlohmann::json answer = answerJSON(reply, "Apple's answer to the version start");
        const nlohmann::json* data = answerMember(answer, "data", nlohmann::json::value_t::object);
        const auto id = data ? answerText(*data, "id") : std::nullopt;
        if (!id) throw LumoError::badData("Apple didn't return the new version");
        return *id;
    } catch (const LumoError& error) {
        if (error.kind() != LumoError::Kind::http || error.status() != 409) throw;
        // A version is already in preparation: that one takes the texts.
        const std::string versions = (subscription ? "/v1/subscriptions/" : "/v2/inAppPurchases/") +
                                     AppStoreConnect::segment(productID) +
                                     "/versions?filter[state]=PREPARE_FOR_SUBMISSION&limit=50";
        const std::vector<AppStoreConnect::Resource> listed = asc.all(versions);
        if (listed.empty()) throw;
        return listed.front().id;
    }
}

PurchaseVersionTarget openPurchaseVersion(AppStoreConnect& asc, const UploadStep& step,
                                          const std::string& productID) {
    const bool subscription = sendingEndsWith(step.path, "subscriptionVersions");
    bool started = false;
    try {
        PurchaseVersionTarget target{newVersionID(asc, step, productID, subscription, started), {}};
        const std::string collection = subscription ? "subscriptionVersions" : "inAppPurchaseVersions";
        for (const AppStoreConnect::Resource& localization :
             asc.all("/v1/" + collection + "/" + AppStoreConnect::segment(target.versionID) +
                     "/localizations?limit=50"))
            target.localizationIDs.emplace(localization.string("locale").value_or(""), localization.id);
        return target;
    } catch (const LumoError& error) {
        if (!started) throw;
        // Apple made the version: the failure must not read as if the step changed nothing.
        throw PartlySent("Apple started a new version of " + step.product.value_or(productID) +
                         ", but the rest of the step failed: " + error.description());
    }
}

UploadStep retargetStep(const UploadStep& step, const PurchaseVersionTarget& target) {
    static const char* const failure = "can't read the step to point it at the new version";
    const nlohmann::json body = answerJSON(step.body, "The step's body");
    const nlohmann::json* data = answerMember(body, "data", nlohmann::json::value_t::object);
    const auto type = data ? answerText(*data, "type") : std::nullopt;
    if (!type) throw LumoError::badData(failure);
    const std::string typeName = sendingTypeName(*type, failure);
    const std::string versionType =
        typeName == "subscriptionLocalizations" ? "subscriptionVersions" : "inAppPurchaseVersions";
    UploadStep rewritten = step;
    rewritten.newVersionFor.reset();
    nlohmann::json attributes = step.fields;
    if (const auto existing = target.localizationIDs.find(step.locale);
        existing != target.localizationIDs.end()) {
        attributes.erase("locale");
        rewritten.method = "PATCH";
        rewritten.path = "/v2/" + typeName + "/" + AppStoreConnect::segment(existing->second);
        rewritten.body =
            sendingBody({{"type", typeName}, {"id", existing->second}, {"attributes", attributes}});
    } else {
        rewritten.method = "POST";
        rewritten.path = "/v2/" + typeName;
        rewritten.body =
            sendingBody({{"type", typeName},
                         {"attributes", attributes},
                         {"relationships",
                          {{"version", {{"data", {{"type", versionType}, {"id", target.versionID}}}}}}}});
    }
    return rewritten;
}

// A create Apple refused because the language exists: send it as an update of that localization.
void updateExistingLocalization(AppStoreConnect& asc, const UploadStep& step) {
    static const char* const failure = "can't read the step to retry it as an update";
    const nlohmann::json body = answerJSON(step.body, "The step's body");
    const nlohmann::json* data = answerMember(body, "data", nlohmann::json::value_t::object);
    const auto type = data ? answerText(*data, "type") : std::nullopt;
    const nlohmann::json* attributes =
        data ? answerMember(*data, "attributes", nlohmann::json::value_t::object) : nullptr;
    const nlohmann::json* relationships =
        data ? answerMember(*data, "relationships", nlohmann::json::value_t::object) : nullptr;
    const nlohmann::json* parent =
        relationships && !relationships->empty()
            ? answerMember(relationships->begin().value(), "data", nlohmann::json::value_t::object)
            : nullptr;
    const auto parentType = parent ? answerText(*parent, "type") : std::nullopt;
    const auto parentID = parent ? answerText(*parent, "id") : std::nullopt;
    if (!type || !attributes || !parentType || !parentID) throw LumoError::badData(failure);
    const std::string typeName = sendingTypeName(*type, failure);
    const std::string parentName = sendingTypeName(*parentType, failure);
    const bool purchaseParent = localizationParentTypes().contains(parentName);
    const std::string list = "/v1/" + parentName + "/" + AppStoreConnect::segment(*parentID) +
                             (purchaseParent ? "/localizations?limit=50" : "/" + typeName + "?limit=200");
    const std::vector<AppStoreConnect::Resource> listed = asc.all(list);
    const auto found =
        std::find_if(listed.begin(), listed.end(), [&](const AppStoreConnect::Resource& resource) {
            return resource.string("locale") == step.locale;
        });
    if (found == listed.end())
        throw LumoError::notFound("Apple says " + step.locale + " exists but doesn't list it.");
    nlohmann::json changes = *attributes;
    changes.erase("locale");
    const std::string path =
        (purchaseParent ? "/v2/" : "/v1/") + typeName + "/" + AppStoreConnect::segment(found->id);
    asc.send(path, "PATCH", sendingBody({{"type", typeName}, {"id", found->id}, {"attributes", changes}}));
}

bool alreadyExists(const LumoError& error, const UploadStep& sent) {
    return error.kind() == LumoError::Kind::http && error.status() == 409 &&
           error.message().find("already exists") != std::string::npos && sent.method == "POST" &&
           sendingEndsWith(sent.path, "Localizations");
}

std::string sendingFailure(const std::exception& error) {
    if (const auto* lumo = dynamic_cast<const LumoError*>(&error)) return lumo->description();
    return error.what();
}

std::string progressLabel(const UploadStep& step) {
    return step.locale.empty() ? step.title() : step.locale + ": " + step.title();
}

// Runs one plan; remembers the purchase versions it started for the steps that follow.
class PlanRun {
public:
    explicit PlanRun(AppStoreConnect& asc) : asc_(asc) {}

    // True when the step went out; otherwise `result.failed` says why.
    bool send(const UploadStep& step, UploadResult& result) {
        UploadStep sent = step;
        try {
            if (step.kind == UploadStep::Kind::startPurchaseVersion && step.newVersionFor) {
                targets_.insert_or_assign(*step.newVersionFor,
                                          openPurchaseVersion(asc_, step, *step.newVersionFor));
                return true;
            }
            if (step.newVersionFor) sent = retargeted(step);
        } catch (const std::exception& error) {
            result.failed = UploadResult::Failure{step, sendingFailure(error)};
            return false;
        }
        try {
            sendAsPlanned(sent);
            return true;
        } catch (const std::exception& error) {
            result.failed = UploadResult::Failure{sent, sendingFailure(error)};
            return false;
        }
    }

private:
    UploadStep retargeted(const UploadStep& step) const {
        const auto target = targets_.find(*step.newVersionFor);
        if (target == targets_.end())
            throw LumoError::notFound("no draft version was started for " +
                                      step.product.value_or(*step.newVersionFor));
        return retargetStep(step, target->second);
    }

    void sendAsPlanned(const UploadStep& sent) {
        try {
            asc_.send(sent.path, sent.method, sent.body);
        } catch (const LumoError& error) {
            if (!alreadyExists(error, sent)) throw;
            updateExistingLocalization(asc_, sent);
        }
    }

    AppStoreConnect& asc_;
    std::map<std::string, PurchaseVersionTarget> targets_;
};

} // namespace

UploadResult AppStoreConnect::perform(const UploadPlan& plan,
                                      const std::function<void(const UploadProgress&)>& progress,
                                      std::stop_token stop) {
    UploadResult result;
    if (!plan.blockers.empty()) return result;
    PlanRun run(*this);
    for (const UploadStep& step : plan.steps) {
        if (stop.stop_requested()) {
            result.stopped = true;
            break;
        }
        if (progress) progress(UploadProgress{result.done.size(), plan.steps.size(), progressLabel(step)});
        if (!run.send(step, result)) break;
        result.done.push_back(step);
    }
    return result;
}

} // namespace lumo
