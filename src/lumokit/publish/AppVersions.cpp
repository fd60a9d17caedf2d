// New App Store versions and the builds they use.
#include "asc/AppStoreConnect.h"
#include "publish/AnswerMembers.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "base/URLBuilder.h"
#include "publish/ASCBuild.h"

#include <algorithm>
#include <functional>

namespace lumo {

namespace {

// Accepts null so that calls can be nested: as soon as one level is missing, the outer calls pass
// the null on.
const nlohmann::json* versionsObject(const nlohmann::json* json, const char* key) {
    return json ? answerMember(*json, key, nlohmann::json::value_t::object) : nullptr;
}

// Pre-release version ids to their version numbers; a later entry replaces an earlier one.
std::map<std::string, std::string> versionsPreReleases(const nlohmann::json& answer) {
    std::map<std::string, std::string> versions;
    const nlohmann::json* included = answerMember(answer, "included", nlohmann::json::value_t::array);
    if (!included) return versions;
    // An entry lacking an id or a version text is skipped, whatever its resource type; the type is
    // not checked.
    for (const nlohmann::json& item : *included) {
        const auto id = answerText(item, "id");
        const nlohmann::json* attributes = versionsObject(&item, "attributes");
        const auto version = attributes ? answerText(*attributes, "version") : std::nullopt;
        if (id && version) versions.insert_or_assign(*id, *version);
    }
    return versions;
}

// Only the id and the attributes are required. Other missing members leave an empty text or no
// value, so an incomplete build still appears in the list.
std::optional<ASCBuild> versionsBuildFrom(const nlohmann::json& item,
                                          const std::map<std::string, std::string>& versions) {
    const auto id = answerText(item, "id");
    const nlohmann::json* attributes = versionsObject(&item, "attributes");
    if (!id || !attributes) return std::nullopt;
    ASCBuild build;
    build.id = *id;
    build.number = answerText(*attributes, "version").value_or("");
    build.processing = answerText(*attributes, "processingState").value_or("");
    if (const auto uploaded = answerText(*attributes, "uploadedDate"))
        build.uploaded = ISO8601::parse(*uploaded);
    // Follows relationships, preReleaseVersion and data to the id under which the version number
    // was collected. If the link or its entry is missing, the build simply has no version.
    const nlohmann::json* link =
        versionsObject(versionsObject(versionsObject(&item, "relationships"), "preReleaseVersion"), "data");
    if (const auto versionID = link ? answerText(*link, "id") : std::nullopt) {
        if (const auto found = versions.find(*versionID); found != versions.end())
            build.version = found->second;
    }
    return build;
}

} // namespace

std::string AppStoreConnect::createVersion(const std::string& appID, const std::string& versionString,
                                           const std::string& platform) {
    const nlohmann::json body = {
        {"data",
         {{"type", "appStoreVersions"},
          {"attributes", {{"platform", platform}, {"versionString", versionString}}},
          {"relationships", {{"app", {{"data", {{"type", "apps"}, {"id", appID}}}}}}}}}};
    const nlohmann::json answer =
        answerJSON(send("/v1/appStoreVersions", "POST", recordjson::compactText(body)),
                     "Apple's answer to the new version");
    const nlohmann::json* data = versionsObject(&answer, "data");
    const auto id = data ? answerText(*data, "id") : std::nullopt;
    // The request has already been sent when the answer is checked, so this failure does not show
    // that no version was created.
    if (!id) throw LumoError::badData("Apple didn't return the new version");
    return *id;
}

std::vector<ASCBuild> AppStoreConnect::builds(const std::string& appID, int limit) {
    // preReleaseVersion has to stay in fields[builds] as well as in include: under JSON:API's
    // sparse fieldsets a relationship that isn't named there is left out, and the builds would
    // lose the link to their version. Only this one answer is read, so limit bounds the result.
    const nlohmann::json answer = answerJSON(
        get("/v1/builds?filter[app]=" + percentEncode(appID) + "&limit=" + std::to_string(limit) +
            "&include=preReleaseVersion&fields[builds]=version,processingState,uploadedDate,preReleaseVersion"
            "&fields[preReleaseVersions]=version"),
        "Apple's list of builds");
    const std::map<std::string, std::string> versions = versionsPreReleases(answer);
    std::vector<ASCBuild> builds;
    if (const nlohmann::json* data = answerMember(answer, "data", nlohmann::json::value_t::array))
        for (const nlohmann::json& item : *data)
            if (auto build = versionsBuildFrom(item, versions)) builds.push_back(std::move(*build));
    // Newest first, builds without a date last. Upload times 200, none, 300 come out as 300, 200,
    // none. Two undated builds compare as equal, which the sort's ordering rules demand, and the
    // stable sort leaves them in Apple's order.
    std::stable_sort(builds.begin(), builds.end(), [](const ASCBuild& a, const ASCBuild& b) {
        return a.uploaded.has_value() && (!b.uploaded || *a.uploaded > *b.uploaded);
    });
    return builds;
}

std::optional<std::string> AppStoreConnect::versionBuild(const std::string& versionID) {
    const nlohmann::json answer =
        answerJSON(get("/v1/appStoreVersions/" + segment(versionID) + "/relationships/build"),
                     "Apple's answer about the build");
    // Only an object counts as data, so a version without a build, where data is null, gives none
    // and not an error.
    const nlohmann::json* data = versionsObject(&answer, "data");
    return data ? answerText(*data, "id") : std::nullopt;
}

// PATCH on a to-one relationship replaces the link, so a build attached earlier is exchanged for
// this one. The answer's text is not used.
void AppStoreConnect::attachBuild(const std::string& versionID, const std::string& buildID) {
    const nlohmann::json body = {{"data", {{"type", "builds"}, {"id", buildID}}}};
    send("/v1/appStoreVersions/" + segment(versionID) + "/relationships/build", "PATCH",
         recordjson::compactText(body));
}

} // namespace lumo

// Mixes in the same five members that the defaulted == compares, so equal builds hash equally. A
// member added to ASCBuild may be left out here, but a member that == ignores must never be mixed
// in.
std::size_t std::hash<lumo::ASCBuild>::operator()(const lumo::ASCBuild& build) const noexcept {
    const std::hash<std::string> text;
    std::size_t seed = text(build.id);
    const auto mix = [&seed](std::size_t value) {
        // The shifted seed takes part in each round, so the order of the values matters and
        // swapped texts usually give another hash.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    mix(text(build.number));
    // The added 1 separates a present version whose hash happens to be 0 from a missing one, which
    // mixes in 0. The upload time below is treated the same way.
    mix(build.version ? text(*build.version) + 1 : 0);
    mix(text(build.processing));
    mix(build.uploaded ? std::hash<double>{}(*build.uploaded) + 1 : 0);
    return seed;
}
