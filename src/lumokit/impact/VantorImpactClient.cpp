/*
 * Answers how a release changed an app's visibility by asking the Vantor service, and keeps the
 * latest usable answer for times when the service is out of reach. VantorImpact::load drives the
 * work: the app's model is fetched first, one change is picked from it by the release's version,
 * and that change's detail is then fetched by its id. Both answers are turned into a
 * VisibilityImpact and saved together as one snapshot in the app's settings. Some failed fetches
 * are answered from that snapshot, while a 404 is handed on as a miss.
 */
#include "account/SyncError.h"
#include "account/SyncHash.h"
#include "account/VantorSyncClient.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "impact/VantorImpact.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr const char* modelPath = "v1/member/lumo/impact";
constexpr const char* detailPath = "v1/member/lumo/impact/change";
constexpr std::size_t impactMessageBytes = 300;

// An id placed into a request: present, short, UTF-8 and free of control characters.
bool isUsableImpactID(std::string_view id) {
    // The UTF-8 test comes before the loop, so only well-formed text is split into scalars. The
    // limit counts bytes, so an id of two-byte letters reaches it after half as many letters.
    if (id.empty() || id.size() > VantorImpact::maxIDBytes || !Text::isValidUTF8(id)) return false;
    for (const char32_t scalar : Text::scalars(id))
        if (Text::isControl(scalar)) return false;
    return true;
}

// Prepares a rejected id for an error message. The cut is made in bytes and can split a character,
// so the repair has to follow it.
std::string shownImpactID(std::string_view id) {
    return Text::escapedControls(Text::repairedUTF8(id.substr(0, VantorImpact::maxIDBytes)));
}

// The service's "message", else the start of the body.
std::string impactFailureMessage(const std::string& body) {
    // With exceptions turned off, a body that isn't JSON parses to a discarded value. That is not
    // an object, so the raw body is used instead.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object())
        if (const auto message = json.find("message"); message != json.end() && message->is_string())
            return message->get<std::string>();
    return Text::repairedUTF8(std::string_view(body).substr(0, impactMessageBytes));
}

// A 404's reason; "other" for anything but one of the four.
VantorImpact::Miss impactMissOf(const std::string& body) {
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object())
        if (const auto reason = json.find("reason"); reason != json.end() && reason->is_string())
            return VantorImpact::missNamed(reason->get<std::string>()).value_or(VantorImpact::Miss::other);
    return VantorImpact::Miss::other;
}

// The one request behind both answers: sent once, a 404 read as the service's reason.
template <typename T>
VantorImpact::Result<T> impactGet(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query,
                                  const VantorSyncClient& client, std::stop_token stop) {
    HTTPRequest request = client.authorized(VantorSyncClient::memberRequest("GET", client.memberURL(path, {}, query)), stop);
    request.maxResponseBytes = VantorImpact::maxAnswerBytes;
    const HTTPResponse response = client.http->send(request, stop);
    // This has to stand before the general status test, which would throw a server error for a
    // 404. As a plain result, a miss doesn't send load to the snapshot.
    if (response.status == 404) return VantorImpact::Result<T>::missing(impactMissOf(response.body));
    if (response.status < 200 || response.status > 299)
        throw SyncError::server(response.status, impactFailureMessage(response.body));
    const auto json = nlohmann::json::parse(response.body, nullptr, false);
    if (json.is_discarded()) throw SyncError::badResponse("impact: the answer is not JSON.");
    // The record readers throw LumoError for a missing or mistyped member. It becomes a bad
    // response here, because the data came from the service and not from the caller.
    try {
        return VantorImpact::Result<T>::found(T::fromJSON(json));
    } catch (const LumoError& error) {
        throw SyncError::badResponse("impact: " + error.message());
    }
}

// The offline copy's numbers, when it holds the release's change in a usable window.
std::optional<VisibilityImpact> impactFromSnapshot(const std::string& text, const std::string& version,
                                                   const std::set<std::string>& newLanguageCountries) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    std::optional<VantorImpact::Snapshot> snapshot;
    // A snapshot that can't be read counts as no snapshot, so load rethrows the fetch's own
    // failure rather than a complaint about the saved text.
    try {
        snapshot = VantorImpact::Snapshot::fromJSON(json);
    } catch (const LumoError&) {
        return std::nullopt;
    }
    const auto change = VantorImpact::pickChange(version, snapshot->model);
    if (!change) return std::nullopt;
    // The saved answer goes through the same conversion as a fresh one. The new-language countries
    // aren't part of the snapshot and are passed in anew.
    auto impact = VantorImpact::makeImpact(snapshot->model, *change, snapshot->detail.windows, newLanguageCountries);
    if (impact) impact->cachedAt = snapshot->savedAt;
    return impact;
}

// Whether a failed fetch may fall back on the offline copy: the service was out of reach (but not
// because the caller stopped) or answered 408, 429 or 5xx.
bool mayUseSnapshot(std::exception_ptr failure) {
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. Handlers are tried in
        // order, so the one for TransportError must stay ahead of the general one.
        std::rethrow_exception(failure);
    } catch (const TransportError& error) {
        return !error.cancelled();
    } catch (const std::exception& error) {
        return VantorImpact::isTransient(error);
    } catch (...) {
        return false;
    }
}

// Runs the online path. The order is fixed, since the detail request needs the id of the change
// picked from the model. Expected gaps return as a miss, and failed requests throw for load to
// judge.
VantorImpact::Result<VisibilityImpact> fetchedImpact(LumoStore& store, const VantorSyncClient& client,
                                                     const std::string& appID, const std::string& serviceApp,
                                                     const Release& release, const std::optional<std::string>& key,
                                                     const std::set<std::string>& countries, const Clock& clock,
                                                     std::stop_token stop) {
    using Result = VantorImpact::Result<VisibilityImpact>;
    auto model = VantorImpact::fetchModel(serviceApp, client, stop);
    if (!model.value()) return Result::missing(*model.miss());
    const auto change = VantorImpact::pickChange(release.version, *model.value());
    if (!change) return Result::missing(VantorImpact::Miss::changeNotFound);
    auto detail = VantorImpact::fetchDetail(serviceApp, change->id, client, stop);
    if (!detail.value()) return Result::missing(*detail.miss());
    // A detail for another change would pair this change's windows with the wrong territories, so
    // it is treated as not worked out.
    if (detail.value()->id != change->id) return Result::missing(VantorImpact::Miss::notWorkedOut);
    auto impact = VantorImpact::makeImpact(*model.value(), *change, detail.value()->windows, countries);
    if (!impact) return Result::missing(VantorImpact::Miss::notWorkedOut);
    // Saving waits until makeImpact has succeeded, so an answer that can't be shown doesn't
    // overwrite an earlier usable one.
    if (key) {
        const double now = clock.now();
        VantorImpact::Snapshot snapshot{*model.value(), *detail.value(), now};
        // One change is enough, because the key already contains the version and
        // impactFromSnapshot picks by that same version.
        snapshot.model.changes = {*change};
        store.setAppSetting(appID, *key, recordjson::compactText(snapshot.toJSON()), now);
    }
    return Result::found(std::move(*impact));
}

} // namespace

// The address and the workspace go into the hash together, which keeps the answers of different
// servers or workspaces apart. Without a workspace there is no key, and load then neither saves
// nor falls back.
std::optional<std::string> VantorImpact::cacheKey(const VantorSyncClient& client, const std::string& version) {
    if (!client.workspaceID) return std::nullopt;
    return "visibilityCache:" + SyncHash::hex(client.baseURL + "|" + *client.workspaceID) + ":" + version;
}

// An exception of another type makes the cast null and gives false. Among server errors, 408, 429
// and 503 give true, while 404 and 600 give false.
bool VantorImpact::isTransient(const std::exception& error) {
    const auto* server = dynamic_cast<const SyncError*>(&error);
    if (!server || server->kind() != SyncError::Kind::server) return false;
    const int status = server->status();
    return status == 408 || status == 429 || (status >= 500 && status <= 599);
}

VantorImpact::Result<VantorImpact::Model> VantorImpact::fetchModel(const std::string& serviceApp,
                                                                   const VantorSyncClient& client, std::stop_token stop) {
    if (!isUsableImpactID(serviceApp))
        throw LumoError::badData("\"" + shownImpactID(serviceApp) +
                                 "\" isn't an app id Vantor knows; check the app's App Store Connect id.");
    return impactGet<Model>(modelPath, {{"app", serviceApp}}, client, std::move(stop));
}

VantorImpact::Result<VantorImpact::ChangeDetail> VantorImpact::fetchDetail(const std::string& serviceApp,
                                                                           const std::string& changeID,
                                                                           const VantorSyncClient& client,
                                                                           std::stop_token stop) {
    if (!isUsableImpactID(serviceApp))
        throw LumoError::badData("\"" + shownImpactID(serviceApp) +
                                 "\" isn't an app id Vantor knows; check the app's App Store Connect id.");
    // The app id comes from the caller, so a bad one is bad data. The change id comes from the
    // service's model, so a bad one is a bad response. Both are stopped before a request is built.
    if (!isUsableImpactID(changeID))
        throw SyncError::badResponse("impact: the change id \"" + shownImpactID(changeID) + "\" can't be asked for.");
    return impactGet<ChangeDetail>(detailPath, {{"app", serviceApp}, {"change", changeID}}, client, std::move(stop));
}

// Picks among the changes that carry this version and a live day. With a "screenshots" change
// listed before a "keywords" one, "keywords" wins, because the kinds are tried in the order of the
// list below. If no candidate has a listed kind, the first candidate is taken.
std::optional<VantorImpact::Change> VantorImpact::pickChange(const std::string& version, const Model& model) {
    std::vector<const Change*> candidates;
    for (const Change& change : model.changes)
        if (change.version == version && change.liveDay) candidates.push_back(&change);
    for (const char* kind : {"listing", "keywords", "screenshots"})
        for (const Change* change : candidates)
            if (change->kind == kind) return *change;
    if (candidates.empty()) return std::nullopt;
    return *candidates.front();
}

// Tries the service first and the snapshot second. The key and the countries are worked out before
// the try block, because both paths need them.
VantorImpact::Result<VisibilityImpact> VantorImpact::load(LumoStore& store, const VantorSyncClient& client,
                                                          const std::string& appID, const std::string& serviceApp,
                                                          const Release& release, const Clock& clock,
                                                          std::stop_token stop) {
    const auto key = cacheKey(client, release.version);
    const auto countries = VisibilityImpact::newLanguageCountriesOf(store, appID, release);
    try {
        return fetchedImpact(store, client, appID, serviceApp, release, key, countries, clock, stop);
    } catch (...) {
        const auto failure = std::current_exception();
        // A bare throw here passes on the original failure: the exceptions that the helpers
        // rethrow or catch are finished by then. The caller therefore learns why the fetch failed,
        // not that a snapshot was lacking.
        if (!key || !mayUseSnapshot(failure)) throw;
        const auto saved = store.appSetting(appID, *key);
        if (!saved) throw;
        auto impact = impactFromSnapshot(*saved, release.version, countries);
        if (!impact) throw;
        return Result<VisibilityImpact>::found(std::move(*impact));
    }
}

} // namespace lumo
