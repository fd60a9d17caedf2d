/*
 * Works out from Apple's asset reference data which screenshot groups take each exact image size
 * and how many images a group may hold. parse maps spec ids to sizes, collects the groups per
 * size, then reads the limits, whose order also ranks the groups. groups finds its list through
 * the same sizeKey text that parsing stored. deviceGroup returns the first candidate that fits a
 * folder name, so it relies on candidates arriving in preferred order. The last two functions
 * build names for uploaded images.
 */
#include "publish/AssetSpecs.h"
#include "publish/AnswerMembers.h"

#include "base/Hashing.h"
#include "base/LumoError.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;

// A JSON number that is exactly a signed 64-bit integer.
std::optional<int64_t> specInteger(const json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_number_integer()) {
        // is_number_integer is also true for unsigned numbers, and converting one above the signed
        // maximum would wrap to a negative value, so it is refused first.
        if (found->is_number_unsigned() &&
            found->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return found->get<int64_t>();
    }
    // Whole numbers written as floats are accepted: 1290.0 gives 1290, while 1290.5 gives none.
    if (!found->is_number_float()) return std::nullopt;
    const double value = found->get<double>();
    // 2^63 itself is out of range; every double below it in magnitude converts exactly when whole.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0) ||
        value != static_cast<double>(static_cast<int64_t>(value)))
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// Elements of an array member that are objects (or texts); a missing or mistyped member is empty.
std::vector<const json*> specElements(const json& object, const char* key, json::value_t type) {
    // The pointers lead into the caller's document, which must outlive the returned list.
    std::vector<const json*> elements;
    if (const json* array = answerMember(object, key, json::value_t::array))
        for (const json& element : *array)
            if (element.type() == type) elements.push_back(&element);
    return elements;
}

// data may be a single resource or a list, of which the first is taken. The shared empty object
// allows returning a reference in all other cases; it has no attributes, so parse then throws.
const json& specResource(const json& document) {
    static const json empty = json::object();
    const auto data = document.find("data");
    if (data == document.end()) return empty;
    if (data->is_array() && !data->empty() && data->front().is_object()) return data->front();
    if (data->is_object()) return *data;
    return empty;
}

std::map<std::string, std::string> specSizes(const json& attributes) {
    std::map<std::string, std::string> sizes;
    for (const json* spec : specElements(attributes, "imageSpecs", json::value_t::object)) {
        const auto id = answerText(*spec, "specId");
        const json* dimensions = answerMember(*spec, "dimensions", json::value_t::object);
        if (!id || !dimensions) continue;
        const auto minWidth = specInteger(*dimensions, "minWidth");
        const auto minHeight = specInteger(*dimensions, "minHeight");
        const auto maxWidth = specInteger(*dimensions, "maxWidth");
        const auto maxHeight = specInteger(*dimensions, "maxHeight");
        if (!minWidth || !minHeight || !maxWidth || !maxHeight) continue;
        // Only specs with one fixed size are kept. A range such as 1000 to 1200 pixels wide has no
        // single key to be looked up by.
        if (*maxWidth != *minWidth || *maxHeight != *minHeight) continue;
        sizes[*id] = AssetSpecs::sizeKey(*minWidth, *minHeight);
    }
    return sizes;
}

// Joins placements to sizes through the spec ids. Two specs of a group can have the same size, so
// a group may be listed twice here; sortByPreference removes the repeats.
std::map<std::string, std::vector<std::string>>
groupsBySize(const json& attributes, const std::map<std::string, std::string>& sizes) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const json* placement : specElements(attributes, "placementTypes", json::value_t::object)) {
        // A missing id compares unequal to the text, so such a placement is skipped as well.
        if (answerText(*placement, "placementTypeId") != "APP_SCREENSHOT") continue;
        for (const json* mapping : specElements(*placement, "specMappings", json::value_t::object)) {
            const auto group = answerText(*mapping, "placementGroupId");
            if (!group) continue;
            for (const json* spec : specElements(*mapping, "specs", json::value_t::string)) {
                const auto size = sizes.find(spec->get<std::string>());
                if (size != sizes.end()) groups[size->second].push_back(*group);
            }
        }
    }
    return groups;
}

// Fills the limits and returns the preference list: every group named by a limit, in order.
std::vector<std::string> groupLimits(const json& attributes, std::map<std::string, int64_t>& maxCount) {
    std::vector<std::string> preference;
    for (const json* feature : specElements(attributes, "features", json::value_t::object)) {
        if (answerText(*feature, "featureId") != "APP_STORE_VERSIONS") continue;
        for (const json* policy : specElements(*feature, "placementPolicies", json::value_t::object)) {
            if (answerText(*policy, "placementType") != "APP_SCREENSHOT") continue;
            for (const json* limit : specElements(*policy, "groupLimits", json::value_t::object)) {
                // A limit without a whole-number maxCount counts as 10.
                const int64_t count = specInteger(*limit, "maxCount").value_or(10);
                for (const json* group : specElements(*limit, "groupIds", json::value_t::string)) {
                    // A group named by two limits keeps the later count, but its earlier place in
                    // the preference list decides its rank.
                    maxCount[group->get<std::string>()] = count;
                    preference.push_back(group->get<std::string>());
                }
            }
        }
    }
    return preference;
}

void sortByPreference(std::vector<std::string>& groups, const std::vector<std::string>& preference) {
    // unique removes only neighbours, so the names are sorted first. The alphabetical order also
    // settles ties in the stable sort below: groups C, A, B, A with preference B become A, B, C
    // and end as B, A, C.
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::map<std::string, std::size_t> rank;
    for (std::size_t index = 0; index < preference.size(); ++index)
        rank.emplace(preference[index], index);
    const auto rankOf = [&](const std::string& group) {
        const auto found = rank.find(group);
        // A group that no limit names ranks one past the last index, behind all named ones.
        return found == rank.end() ? preference.size() : found->second;
    };
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const std::string& a, const std::string& b) { return rankOf(a) < rankOf(b); });
}

} // namespace

AssetSpecs AssetSpecs::parse(std::string_view body) {
    const json document = answerJSON(body, "Apple's asset reference data");
    if (!document.is_object()) throw LumoError::badData("asset reference data");
    const json* attributes = answerMember(specResource(document), "attributes", json::value_t::object);
    if (!attributes) throw LumoError::badData("asset reference data has no attributes");
    AssetSpecs specs;
    specs.screenshotGroups = groupsBySize(*attributes, specSizes(*attributes));
    const std::vector<std::string> preference = groupLimits(*attributes, specs.maxCount);
    // Runs last because the preference list exists only once the limits are read. Missing sections
    // leave the maps empty and are not an error.
    for (auto& [size, groups] : specs.screenshotGroups)
        sortByPreference(groups, preference);
    return specs;
}

// Width and height are not swapped, so 1290x2796 and 2796x1290 are separate keys. A size without
// groups gives an empty list.
std::vector<std::string> AssetSpecs::groups(int64_t width, int64_t height) const {
    const auto found = screenshotGroups.find(sizeKey(width, height));
    return found == screenshotGroups.end() ? std::vector<std::string>{} : found->second;
}

std::string AssetSpecs::sizeKey(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<std::string> deviceGroup(const std::vector<std::string>& candidates, std::string_view folder) {
    const auto first = [&](auto&& accepts) -> std::optional<std::string> {
        const auto found = std::find_if(candidates.begin(), candidates.end(), accepts);
        return found == candidates.end() ? std::nullopt : std::optional(*found);
    };
    const auto prefixed = [](std::string_view prefix) {
        return [prefix](const std::string& group) { return group.starts_with(prefix); };
    };
    // Tested on its own because "iphone-duo" would otherwise reach the last case, which excludes
    // the DUO groups.
    if (folder.starts_with("iphone-duo"))
        return first([](const std::string& group) { return group.find("DUO") != std::string::npos; });
    if (folder.starts_with("ipad")) return first(prefixed("IPAD"));
    if (folder.starts_with("mac")) return first(prefixed("MAC"));
    if (folder.starts_with("watch")) return first(prefixed("WATCH"));
    // Takes any folder not matched above, unknown names included. No fitting candidate gives none.
    return first([](const std::string& group) {
        return group.starts_with("IPHONE") && group.find("DUO") == std::string::npos;
    });
}

// Equal bytes give equal text. Only the first 8 characters of the digest are kept before
// conversion to hex.
std::string contentHash(std::string_view bytes) {
    return hexString(sha256(bytes).substr(0, 8));
}

// Label "A", hash "ab12" and token "3" give "Lumo A again-3 ab12"; without a token it is "Lumo A
// ab12". The hash comes last in both forms.
std::string libraryImageName(const std::string& label, const std::string& hash,
                             const std::optional<std::string>& retryToken) {
    return "Lumo " + label + (retryToken ? " again-" + *retryToken : "") + " " + hash;
}

} // namespace lumo
