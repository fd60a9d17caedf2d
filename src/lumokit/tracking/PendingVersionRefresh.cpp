// Reading an app's versions from App Store Connect and recording a version seen going live.
#include "asc/AppStoreConnect.h"
#include "base/ISO8601.h"
#include "base/LocalCalendar.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "store/LumoStore.h"
#include "tracking/PendingVersionRefresh.h"
#include "tracking/Tracker.h"

#include <algorithm>
#include <cstring>

namespace lumo {

namespace {

constexpr double day = 86'400;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Version numbers compared with digit runs as numbers ("2.10" after "2.9"), other bytes as bytes.
// Digits sit together in the byte order, so a run against a single byte compares by its first digit.
int compareNumerically(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t runA = i, runB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            std::string_view digitsA = a.substr(runA, i - runA), digitsB = b.substr(runB, j - runB);
            digitsA.remove_prefix(std::min(digitsA.find_first_not_of('0'), digitsA.size()));
            digitsB.remove_prefix(std::min(digitsB.find_first_not_of('0'), digitsB.size()));
            if (digitsA.size() != digitsB.size()) return digitsA.size() < digitsB.size() ? -1 : 1;
            if (const int order = digitsA.compare(digitsB)) return order < 0 ? -1 : 1;
            continue;
        }
        const auto byteA = static_cast<unsigned char>(a[i++]), byteB = static_cast<unsigned char>(b[j++]);
        if (byteA != byteB) return byteA < byteB ? -1 : 1;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

bool isDigitsOnly(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// The date App Store Connect writes: whole seconds with a zone; anything else is no date.
std::optional<double> createdDate(const ASCResource& resource) {
    const auto text = resource.string("createdDate");
    if (!text || text->find('.') != std::string::npos) return std::nullopt;
    return ISO8601::parse(*text);
}

ASCVersion versionFrom(const ASCResource& resource) {
    auto state = resource.string("appStoreState");
    if (!state) state = resource.string("appVersionState");
    const ASCRelationship* build = resource.relationship("build");
    return ASCVersion{resource.id,
                      resource.string("platform").value_or("IOS"),
                      resource.string("versionString").value_or(""),
                      state.value_or(""),
                      createdDate(resource),
                      build && build->one() != nullptr};
}

// Seconds since 1970 as the window reads them back; a whole number keeps ".0".
std::string checkedAtText(double now) {
    std::string text = NumberText::time(now);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

bool hasRelease(LumoStore& store, const std::string& appID, const std::string& version) {
    const auto releases = store.releases(appID);
    return std::any_of(releases.begin(), releases.end(),
                       [&](const Release& release) { return release.version == version; });
}

std::string seenLiveNote(const PendingVersion& previous) {
    return "Seen live in App Store Connect; Lumo last saw it " + ASCVersion::stateLabel(previous.state) +
           " " + LocalCalendar::monthDayTimeText(previous.checkedAt) + ".";
}

} // namespace

std::vector<ASCVersion> PendingVersionRefresh::fetchVersions(AppStoreConnect& asc, const std::string& ascAppID) {
    if (!isDigitsOnly(ascAppID))
        throw LumoError::badData("The app's App Store Connect id isn't a number. Track the app again from "
                                 "App Store Connect.");
    const ASCDoc doc =
        asc.getDecoded("/v1/apps/" + ascAppID +
                       "/appStoreVersions?limit=20&fields[appStoreVersions]=versionString,"
                       "platform,appStoreState,appVersionState,createdDate,build&include=build&"
                       "fields[builds]=version");
    std::vector<ASCVersion> versions;
    for (const ASCResource& resource : doc.resources())
        versions.push_back(versionFrom(resource));
    return versions;
}

bool PendingVersionRefresh::newestFirst(const ASCVersion& a, const ASCVersion& b) {
    if (a.createdDate.has_value() != b.createdDate.has_value()) return a.createdDate.has_value();
    if (a.createdDate && *a.createdDate != *b.createdDate) return *a.createdDate > *b.createdDate;
    return compareNumerically(a.versionString, b.versionString) > 0;
}

PendingVersionRefresh::Pick PendingVersionRefresh::pick(const std::vector<ASCVersion>& versions, double now) {
    if (versions.empty()) return {};
    std::vector<ASCVersion> kept = versions;
    std::stable_sort(kept.begin(), kept.end(), newestFirst);
    const bool anyIOS = std::any_of(kept.begin(), kept.end(),
                                    [](const ASCVersion& version) { return version.platform == "IOS"; });
    const std::string platform = anyIOS ? "IOS" : kept.front().platform;
    std::erase_if(kept, [&](const ASCVersion& version) { return version.platform != platform; });

    Pick result;
    const auto live = std::find_if(kept.begin(), kept.end(), [](const ASCVersion& v) { return v.isLive(); });
    if (live != kept.end()) result.live = *live;
    const ASCVersion& newest = kept.front();
    if (!newest.isLive() && !PendingVersion::retiredStates().count(newest.state))
        result.pending =
            PendingVersion{newest.versionString, newest.state, newest.hasBuild.value_or(false), now};
    return result;
}

bool PendingVersionRefresh::refresh(const std::string& appID, double now, Tracker& tracker) {
    if (!tracker.asc()) return false;
    LumoStore& store = tracker.store();
    const std::optional<TrackedApp> app = store.app(appID);
    if (!app || !app->ascID) return false;
    const auto versions = fetchVersions(*tracker.asc(), *app->ascID);
    const auto previous = PendingVersion::decode(store.appSetting(appID, PendingVersion::settingKey));
    const Pick picked = pick(versions, now);
    store.setAppSetting(appID, PendingVersion::settingKey,
                        picked.pending ? std::optional(picked.pending->jsonText()) : std::nullopt,
                        tracker.clock().now());
    store.setAppSetting(appID, PendingVersion::checkedAtKey, checkedAtText(now), tracker.clock().now());
    if (!picked.live) return false;
    const std::string& liveVersion = picked.live->versionString;
    if (hasRelease(store, appID, liveVersion)) return false;
    if (app->storeID) {
        try {
            tracker.recordStoreRelease(appID);
        } catch (const std::exception&) {
            // The estimate below stands in for the store's date.
        }
    }
    if (hasRelease(store, appID, liveVersion)) return true;
    // Only a pending sighting within the last day dates the release closely enough.
    if (!previous || previous->version != liveVersion || now - previous->checkedAt > day) return false;
    store.saveRelease(appID, liveVersion, now, "asc", seenLiveNote(*previous));
    return true;
}

} // namespace lumo
