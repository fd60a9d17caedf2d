/*
 * Checks how the planner picks the image folder and the device list, and how it puts a brief
 * together. Both choices go through fallbacks: a stored value first, then what the project offers,
 * then a default. The tests write small project files into a temporary folder and point the
 * database path there too, because the fallback folder lies beside the database. The brief test
 * then feeds live listings and proposals in and checks which of them wins for each language.
 */
#include "base/AppFolders.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotBrief.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/ListingText.h"
#include "store/Proposal.h"
#include "store/TrackedApp.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ScreenshotPlannerTest : public ::testing::Test {
protected:
    // Writes a minimal project with just the given build settings and returns its path.
    std::string project(const std::string& name, const std::string& pbxproj) {
        const auto folder = temp.path() / "Code" / name;
        fs::create_directories(folder);
        std::ofstream((folder / "project.pbxproj").string()) << pbxproj;
        return folder.string();
    }
    testing::TempFolder temp;
    // Must stay below temp: members are initialized in order of declaration, and this one uses the
    // folder's path.
    testing::ScopedEnvironment database{"LUMO_DB", temp.file("db/Lumo.sqlite")};
};

TEST_F(ScreenshotPlannerTest, StoredFoldersRoundTripInsideTheProject) {
    const std::string code = (temp.path() / "Code").string();
    const std::optional<std::string> project = code + "/App.xcodeproj";
    EXPECT_EQ(ScreenshotPlanner::projectFolder(project), code);
    // A string catalog can stand in for a project elsewhere, but it gives no project folder.
    EXPECT_EQ(ScreenshotPlanner::projectFolder(code + "/App.xcstrings"), std::nullopt);
    // The path is normalized before it is stored: the "./" and the trailing slash disappear.
    const std::string stored = ScreenshotPlanner::storedFolder(code + "/Marketing/./Shots/", project);
    EXPECT_EQ(stored, "project:Marketing/Shots");
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", stored, project), code + "/Marketing/Shots");
    // The project folder itself keeps its absolute path instead of getting the "project:" form.
    EXPECT_EQ(ScreenshotPlanner::storedFolder(code, project), code);
    // The stored form never fails: what can't be made absolute stays as given.
    EXPECT_EQ(ScreenshotPlanner::storedFolder("", project), "");

    const std::string fallback = temp.file("db") + "/Screenshots/app";
    EXPECT_EQ(ScreenshotPlanner::fallbackFolder("app"), fallback);
    // A stored relative path must stay inside the project. "a/../../b" starts out inside but
    // normalizes to "../b", so it falls back like the others.
    for (const char* bad : {"project:/etc", "project:../up", "project:a/../../b"})
        EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", std::string(bad), project), fallback) << bad;
    // With no project folder to resolve against, a "project:" value can't be used.
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", "project:Shots", code + "/App.xcstrings"), fallback);
    // An absolute folder is returned even though it doesn't exist.
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", "/no/such/folder", project), "/no/such/folder");

    // Without a stored value: the project default, until the fallback folder holds something visible.
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", std::nullopt, project),
              code + "/Marketing/Lumo/app/Screenshots");
    fs::create_directories(fallback);
    // A hidden file doesn't make the fallback folder count as used; the image written below does.
    std::ofstream(fallback + "/.hidden") << "x";
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", "", project), code + "/Marketing/Lumo/app/Screenshots");
    std::ofstream(fallback + "/01.png") << "x";
    EXPECT_EQ(ScreenshotPlanner::resolveFolder("app", std::nullopt, project), fallback);

    // An app id is never more than one folder name.
    EXPECT_EQ(fs::path(ScreenshotPlanner::fallbackFolder("../../etc")).parent_path().string(),
              temp.file("db") + "/Screenshots");
}

TEST_F(ScreenshotPlannerTest, DevicesFromSettingThenProjectThenCore) {
    // Order and repeats of the setting are kept as given.
    EXPECT_EQ(ScreenshotPlanner::devices("ipad,iphone,ipad", std::nullopt),
              (Strings{"ipad", "iphone", "ipad"}));
    // Entries are not trimmed, so " iphone" with its space matches no device and is dropped.
    EXPECT_EQ(ScreenshotPlanner::devices("ipad, iphone", std::nullopt), (Strings{"ipad"}));
    // When no entry is a known device, the core devices are used rather than an empty list.
    EXPECT_EQ(ScreenshotPlanner::devices("tv,,phone", std::nullopt), ScreenshotDevice::coreIDs());

    // Families 1 and 2 give iPhone and iPad, and the landscape orientation for iPhone adds its
    // landscape variant between them.
    const auto universal =
        project("Universal.xcodeproj",
                "\t\tTARGETED_DEVICE_FAMILY = \"1,2\";\n"
                "  INFOPLIST_KEY_UISupportedInterfaceOrientations_iPhone = \"UIInterfaceOrientationPortrait "
                "UIInterfaceOrientationLandscapeLeft\";\n");
    EXPECT_EQ(ScreenshotPlanner::devices(std::nullopt, universal),
              (Strings{"iphone", "iphone-landscape", "ipad"}));
    EXPECT_EQ(ScreenshotPlanner::projectDevices(project("Watch.xcodeproj", "SDKROOT = watchos;\n")),
              (Strings{"watch"}));
    EXPECT_EQ(ScreenshotPlanner::projectDevices(project(
                  "Catalyst.xcodeproj", "TARGETED_DEVICE_FAMILY = \"1,2\";\nSUPPORTS_MACCATALYST = YES;\n")),
              (Strings{"iphone", "ipad", "mac"}));
    // The iOS SDK without a device family says too little, so no devices are derived.
    EXPECT_EQ(ScreenshotPlanner::projectDevices(project("Empty.xcodeproj", "SDKROOT = iphoneos;\n")),
              std::nullopt);

    // This workspace references no project, so there is nothing to read and the core devices
    // apply.
    const auto workspace = temp.path() / "Code" / "App.xcworkspace";
    fs::create_directories(workspace);
    std::ofstream((workspace / "contents.xcworkspacedata").string()) << "<Workspace></Workspace>";
    EXPECT_EQ(ScreenshotPlanner::projectDevices(workspace.string()), std::nullopt);
    EXPECT_EQ(ScreenshotPlanner::devices(std::nullopt, workspace.string()), ScreenshotDevice::coreIDs());
    // The name must match as a whole, which keeps XSDKROOT out, and the quotes around the value
    // are removed.
    EXPECT_EQ(ScreenshotPlanner::buildSettingValues("SDKROOT", "SDKROOT = \"iphoneos\";\nXSDKROOT = x;\n"),
              (Strings{"iphoneos"}));
}

// Builds a proposal whose own locale and listing locale agree. A subtitle left unset lets the live
// one show through in the brief.
Proposal draft(const std::string& locale, const std::string& status, std::optional<std::string> subtitle,
               std::vector<Proposal::ProposedKeyword> keywords) {
    Proposal proposal;
    proposal.locale = locale;
    proposal.status = status;
    proposal.listing.locale = locale;
    proposal.listing.subtitle = std::move(subtitle);
    proposal.keywords = std::move(keywords);
    return proposal;
}

TEST_F(ScreenshotPlannerTest, BriefLayersDraftsOverTheLiveListing) {
    TrackedApp app;
    app.id = "app";
    app.name = "Planner";
    app.primaryLocale = "en-US";
    ListingText english;
    english.locale = "en-US";
    english.subtitle = "Plan your day";
    // The no-break space and the ideographic space are trimmed like plain ones and the empty entry
    // is dropped, leaving a, b and c.
    english.keywords = "a, b\u00a0,,\u3000c";
    ListingText german = english;
    german.locale = "de-DE";
    ListingText unknown = english;
    unknown.locale = "xx-YY";
    // German has approved keywords but no subtitle, Arabic has both an uploaded and a draft
    // proposal, and the French one is already replaced.
    const std::vector<Proposal> proposals{
        draft("de-DE", "approved", std::nullopt, {{"planen", "to plan", {}, {}}}),
        draft("ar-SA", "uploaded", "live", {}),
        draft("ar-SA", "draft", "draft", {}),
        draft("fr-FR", "replaced", "old", {}),
    };
    // German is passed first to show that the primary locale still leads the result. "tv" is no
    // known device and is left out, so two remain.
    const auto brief = ScreenshotPlanner::brief(app, {german, english, unknown}, proposals,
                                                {"iphone", "tv", "ipad"}, "mosaic", std::nullopt);
    // English, Arabic, German and the unknown locale. Arabic has no live listing and comes from
    // its proposals alone; the replaced French one adds no language.
    ASSERT_EQ(brief.languages.size(), 4u);
    EXPECT_EQ(brief.languages[0].locale, "en-US");
    EXPECT_EQ(brief.languages[0].searchWords,
              (std::vector<ScreenshotBrief::Word>{{"a", {}}, {"b", {}}, {"c", {}}}));
    EXPECT_EQ(brief.languages[1].locale, "ar-SA");
    EXPECT_TRUE(brief.languages[1].rightToLeft);
    // The draft wins over the uploaded proposal for the same locale.
    EXPECT_EQ(brief.languages[1].status, "draft (may change)");
    EXPECT_EQ(brief.languages[2].status, "approved");
    // The subtitle comes from the live listing, while the search words below come from the
    // proposal.
    EXPECT_EQ(brief.languages[2].subtitle, "Plan your day");
    EXPECT_EQ(brief.languages[2].searchWords, (std::vector<ScreenshotBrief::Word>{{"planen", "to plan"}}));
    // A locale with no known language name shows its code.
    EXPECT_EQ(brief.languages[3].language, "xx-YY");
    EXPECT_EQ(brief.devices.size(), 2u);
    EXPECT_EQ(brief.templateID, "mosaic");
    EXPECT_EQ(brief.folder, temp.file("db") + "/Screenshots/app");
    EXPECT_EQ(brief.rules.size(), 8u);
    EXPECT_NE(brief.rules[4].find("put \\n where"), std::string::npos);
    const auto json = brief.toJSON();
    // A missing meaning is left out of the JSON, not written as an empty value, and reading it
    // back still gives an equal brief.
    EXPECT_FALSE(json["languages"][0]["searchWords"][0].contains("meaning"));
    EXPECT_EQ(ScreenshotBrief::fromJSON(json), brief);

    // Without listings, proposals or devices the brief is still built, and the templates are
    // offered all the same.
    const auto empty = ScreenshotPlanner::brief(app, {}, {}, {}, "framed", "/shots");
    EXPECT_TRUE(empty.languages.empty());
    EXPECT_TRUE(empty.devices.empty());
    EXPECT_EQ(empty.templates.size(), 4u);
}

} // namespace
} // namespace lumo
