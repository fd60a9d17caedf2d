/*
 * Checks how Apple's asset reference data becomes lookup tables for screenshots, and the small
 * naming rules used with them. The helpers build a reference document piece by piece, and the
 * tests parse it as text and ask which placement groups take an image of a given size and how many
 * images a group holds. The last two tests need no document: they cover choosing a group for a
 * device folder and building a library image's name from its content hash.
 */
#include "base/Hashing.h"
#include "base/LumoError.h"
#include "publish/AssetSpecs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using nlohmann::json;

// The dimensions are taken as given, so this also builds specs with a range or a missing bound,
// which the parser must leave out.
json fixedSpec(const std::string& id, json dimensions) {
    return {{"specId", id}, {"dimensions", std::move(dimensions)}};
}

// A size is fixed when the minimum equals the maximum on both sides.
json sized(int width, int height) {
    return {{"minWidth", width}, {"maxWidth", width}, {"minHeight", height}, {"maxHeight", height}};
}

json mapping(const std::string& group, std::vector<std::string> specs) {
    return {{"placementGroupId", group}, {"specs", specs}};
}

// placementType changes only the placementTypes entry and feature only the features entry, while
// the policy inside stays APP_SCREENSHOT. A test can therefore switch off the group mappings or
// the limits without touching the other.
json document(json specs, json mappings, json limits, const std::string& placementType = "APP_SCREENSHOT",
              const std::string& feature = "APP_STORE_VERSIONS") {
    const json policy = {{"placementType", "APP_SCREENSHOT"}, {"groupLimits", std::move(limits)}};
    const json features = json::array({{{"featureId", feature}, {"placementPolicies", json::array({policy})}}});
    const json placements =
        json::array({{{"placementTypeId", placementType}, {"specMappings", std::move(mappings)}}});
    const json attributes = {{"imageSpecs", std::move(specs)}, {"placementTypes", placements}, {"features", features}};
    return {{"data", json::array({{{"type", "appAssetLibraryRefData"}, {"id", "r"}, {"attributes", attributes}}})}};
}

AssetSpecs parsed(const json& document) {
    return AssetSpecs::parse(document.dump());
}

// Only A and FLOAT give sizes here. RANGE allows heights from 2796 to 2800, OPEN has no maxHeight,
// the last spec has no specId, and UNKNOWN is mapped without being defined. FLOAT passes because
// 300.0 and 300 are the same number.
TEST(AssetSpecs, OnlyFixedSizeScreenshotSpecsMapToGroups) {
    const json specs = {
        fixedSpec("A", sized(1290, 2796)),
        fixedSpec("RANGE",
                  {{"minWidth", 1290}, {"maxWidth", 1290}, {"minHeight", 2796}, {"maxHeight", 2800}}),
        fixedSpec("OPEN", {{"minWidth", 100}, {"maxWidth", 100}, {"minHeight", 200}}),
        fixedSpec("FLOAT", {{"minWidth", 300.0}, {"maxWidth", 300}, {"minHeight", 400}, {"maxHeight", 400}}),
        {{"dimensions", sized(5, 5)}}};
    const AssetSpecs result = parsed(
        document(specs, {mapping("G", {"A", "RANGE", "OPEN", "FLOAT", "UNKNOWN"}), mapping("G2", {"A"})},
                 {{{"groupIds", {"G"}}, {"maxCount", 3}}}));
    // G comes first because a limit names it; G2 has no limit and follows.
    EXPECT_EQ(result.groups(1290, 2796), (std::vector<std::string>{"G", "G2"}));
    EXPECT_EQ(result.groups(300, 400), std::vector<std::string>{"G"});
    EXPECT_TRUE(result.groups(1290, 2800).empty());
    EXPECT_TRUE(result.groups(100, 200).empty());
    EXPECT_EQ(result.maxCount, (std::map<std::string, int64_t>{{"G", 3}}));
}

TEST(AssetSpecs, GroupsFollowTheFirstLimitNamingThemAndUnrankedOnesComeLastInTextOrder) {
    const json specs = {fixedSpec("S", sized(10, 20)), fixedSpec("T", sized(10, 20))};
    // The mappings arrive as Z, A, B, Y, X, so neither their own order nor plain text order would
    // give the result expected below. The second limit names A again, which changes its count but
    // not its rank.
    const AssetSpecs result =
        parsed(document(specs,
                        {mapping("Z", {"S"}), mapping("A", {"S", "T"}), mapping("B", {"S"}),
                         mapping("Y", {"S"}), mapping("X", {"T"})},
                        {{{"groupIds", {"B", "A"}}}, {{"groupIds", {"A"}}, {"maxCount", 3}}}));
    // A listed once though two specs map it; B before A as the limits name them.
    EXPECT_EQ(result.groups(10, 20), (std::vector<std::string>{"B", "A", "X", "Y", "Z"}));
    // The last limit naming a group sets its count; 10 when a limit gives none.
    EXPECT_EQ(result.maxCount, (std::map<std::string, int64_t>{{"A", 3}, {"B", 10}}));
}

// Each half changes one argument: the wrong placement type leaves no groups, and the wrong feature
// leaves no counts.
TEST(AssetSpecs, OtherPlacementTypesAndFeaturesHaveNoEffect) {
    const json specs = {fixedSpec("S", sized(10, 20))};
    const json limits = {{{"groupIds", {"G"}}, {"maxCount", 2}}};
    EXPECT_TRUE(
        parsed(document(specs, {mapping("G", {"S"})}, limits, "APP_PREVIEW")).screenshotGroups.empty());
    EXPECT_TRUE(
        parsed(document(specs, {mapping("G", {"S"})}, limits, "APP_SCREENSHOT", "OTHER")).maxCount.empty());
}

TEST(AssetSpecs, DataMayBeOneObjectOrAListAndMustHoldAttributes) {
    const json listed = document({fixedSpec("S", sized(10, 20))}, {mapping("G", {"S"})}, json::array());
    json single = listed;
    // Unwraps the only element, so both documents hold the same attributes and must parse alike.
    single["data"] = listed["data"][0];
    EXPECT_EQ(parsed(single).screenshotGroups, parsed(listed).screenshotGroups);

    // Attributes must be an object, so an empty array counts as having none. A top level that is
    // not an object, as in [1], gets the shorter message.
    const struct {
        std::string body;
        std::string message;
    } failures[] = {
        {R"({"data": []})", "asset reference data has no attributes"},
        {R"({"data": {"attributes": []}})", "asset reference data has no attributes"},
        {R"({})", "asset reference data has no attributes"},
        {R"([1])", "asset reference data"},
    };
    for (const auto& failure : failures) {
        try {
            AssetSpecs::parse(failure.body);
            // Reached only if parse returned instead of throwing.
            ADD_FAILURE() << failure.body;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.message(), failure.message) << failure.body;
            EXPECT_EQ(error.kind(), LumoError::Kind::badData);
        }
    }
    // An answer that is not JSON is a sentence, not the JSON library's words.
    try {
        AssetSpecs::parse("<html>Service Unavailable</html>");
        ADD_FAILURE() << "not JSON";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.description(), "Unexpected data: Apple's asset reference data isn't JSON.");
    }
    // Everything below the attributes is lenient.
    EXPECT_TRUE(AssetSpecs::parse(R"({"data": {"attributes": {"imageSpecs": 3, "features": [1, "x"]}}})")
                    .screenshotGroups.empty());
}

// A folder picks the first candidate of its own kind, and no group at all if there is none, as
// with ipad-landscape among phones. IPHONE_DUO_PROFILE is a kind apart: a plain iphone folder gets
// nothing even when it is the only candidate. The folder tv matches none of these kinds and still
// gets the first candidate.
TEST(AssetSpecs, DeviceFolderChoosesItsKindOfGroup) {
    const std::vector<std::string> phones{"IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE", "IPHONE_DUO_PROFILE"};
    const std::vector<std::string> mixed{"IPAD_129_PROFILE", "MAC_PROFILE", "WATCH_ULTRA", "IPHONE_65"};
    const struct {
        std::vector<std::string> candidates;
        std::string folder;
        std::optional<std::string> group;
    } cases[] = {
        {phones, "iphone-duo-open", "IPHONE_DUO_PROFILE"},
        {phones, "iphone-large", "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE"},
        {phones, "ipad-landscape", std::nullopt},
        {phones, "tv", "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE"},
        {mixed, "ipad", "IPAD_129_PROFILE"},
        {mixed, "mac", "MAC_PROFILE"},
        {mixed, "watch", "WATCH_ULTRA"},
        {mixed, "iphone", "IPHONE_65"},
        {{"IPHONE_DUO_PROFILE"}, "iphone", std::nullopt},
        {{}, "iphone", std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(deviceGroup(test.candidates, test.folder), test.group) << test.folder;
}

// Eight bytes are sixteen hex digits, hence the substr(0, 16).
TEST(AssetSpecs, ContentHashIsTheDigestsFirstEightBytesAndEndsEveryName) {
    EXPECT_EQ(contentHash(""), sha256Hex("").substr(0, 16));
    EXPECT_EQ(contentHash(""), "e3b0c44298fc1c14");
    // The length is passed because the bytes contain a zero, where a plain C string would end
    // after four of the six.
    const std::string hash = contentHash(std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(hash.size(), 16u);
    EXPECT_EQ(libraryImageName("en-US G 2", hash), "Lumo en-US G 2 " + hash);
    const std::string retry = libraryImageName("en-US G 2", hash, "0a9f");
    EXPECT_EQ(retry, "Lumo en-US G 2 again-0a9f " + hash);
    // The retry mark goes before the hash, so the text after the last space is the hash in both
    // forms of the name.
    EXPECT_EQ(retry.substr(retry.rfind(' ') + 1), hash);
}

} // namespace
} // namespace lumo
