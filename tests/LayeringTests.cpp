// The core library's floors: an area may include the areas below it, never those above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The areas of src/lumokit/ that one area's files include, each with the files that include it.
std::map<std::string, std::set<std::string>> includedAreas(const std::string& area) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^/"]+)/)");
    std::map<std::string, std::set<std::string>> found;
    const std::filesystem::path folder = std::filesystem::path(LUMO_SOURCE_DIR) / "src" / "lumokit" / area;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, include)) found[match[1].str()].insert(entry.path().filename().string());
    }
    return found;
}

} // namespace

TEST(Layering, TheStoreIncludesOnlyTheBaseAndItself) {
    for (const auto& [area, files] : includedAreas("store"))
        for (const auto& file : files)
            EXPECT_TRUE(area == "base" || area == "store") << "store/" << file << " includes " << area << "/";
}

TEST(Layering, TheBaseIncludesOnlyItself) {
    for (const auto& [area, files] : includedAreas("base"))
        for (const auto& file : files)
            EXPECT_EQ(area, "base") << "base/" << file << " includes " << area << "/";
}

TEST(Layering, ResearchStandsBelowTracking) {
    const auto included = includedAreas("research");
    if (const auto tracking = included.find("tracking"); tracking != included.end())
        for (const auto& file : tracking->second)
            ADD_FAILURE() << "research/" << file << " includes tracking/";
}

TEST(Layering, AppTextStandsOnTheStoreAndTheBase) {
    for (const auto& [area, files] : includedAreas("apptext"))
        for (const auto& file : files)
            EXPECT_TRUE(area == "base" || area == "store" || area == "apptext")
                << "apptext/" << file << " includes " << area << "/";
}

TEST(Layering, ScreenshotsStandOnTheStoreAndAppText) {
    static const std::set<std::string> below{"base", "store", "apptext", "screenshots"};
    for (const auto& [area, files] : includedAreas("screenshots"))
        for (const auto& file : files)
            EXPECT_TRUE(below.contains(area)) << "screenshots/" << file << " includes " << area << "/";
}

namespace {

// Each area of the core with the areas directly beneath it; an area stands on everything below those
// too. The sign-in library is its own library beneath the core.
const std::map<std::string, std::set<std::string>>& floors() {
    static const std::map<std::string, std::set<std::string>> beneath{
        {"base", {}},
        {"signin", {}},
        {"store", {"base"}},
        {"apptext", {"store"}},
        {"account", {"store", "signin"}},
        {"asc", {"account"}},
        {"ads", {"asc"}},
        {"research", {"asc"}},
        {"screenshots", {"apptext"}},
        {"tracking", {"ads", "research"}},
        {"impact", {"research"}},
        {"sync", {"research"}},
        {"publish", {"asc", "screenshots"}},
        {"pricing", {"publish"}},
        {"mcp", {"tracking", "impact", "sync", "pricing"}},
    };
    return beneath;
}

std::set<std::string> standsOn(const std::string& area) {
    std::set<std::string> below;
    std::vector<std::string> open{area};
    while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        for (const auto& lower : floors().at(next))
            if (below.insert(lower).second) open.push_back(lower);
    }
    return below;
}

} // namespace

TEST(Layering, EveryAreaOfTheCoreHasItsFloor) {
    const std::filesystem::path core = std::filesystem::path(LUMO_SOURCE_DIR) / "src" / "lumokit";
    for (const auto& entry : std::filesystem::directory_iterator(core)) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(floors().contains(entry.path().filename().string())) << entry.path().filename() << " has no floor";
    }
    for (const auto& [area, beneath] : floors())
        EXPECT_FALSE(standsOn(area).contains(area)) << area << " stands on itself";
}

TEST(Layering, EveryAreaIncludesOnlyItselfAndTheAreasItStandsOn) {
    for (const auto& [area, beneath] : floors()) {
        if (area == "signin") continue;
        const std::set<std::string> below = standsOn(area);
        for (const auto& [included, files] : includedAreas(area)) {
            if (included == area || below.contains(included) || included == "platform") continue;
            for (const auto& file : files) ADD_FAILURE() << area << "/" << file << " includes " << included << "/";
        }
    }
}

// The platform layers stand on the core; the core takes from them only the secret store's interface,
// which the sign-in library beneath the core shares.
TEST(Layering, TheCoreTakesOnlyTheSecretStoreFromThePlatformLayers) {
    static const std::regex include(R"re(^\s*#\s*include\s*"platform/([^"]+)")re");
    const std::filesystem::path core = std::filesystem::path(LUMO_SOURCE_DIR) / "src" / "lumokit";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(core)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, include)) {
                EXPECT_EQ(match[1].str(), "SecretStore.h") << entry.path().filename() << " includes platform/" << match[1];
            }
    }
}

namespace {

// The window's own headers ("app/...") that the files directly in one window folder include.
std::map<std::string, std::set<std::string>> includedWindowHeaders(const std::string& folder) {
    static const std::regex include(R"(^\s*#\s*include\s*"(app/[^"]+)\")");
    std::map<std::string, std::set<std::string>> found;
    const std::filesystem::path path = std::filesystem::path(LUMO_SOURCE_DIR) / "src" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, include)) found[match[1].str()].insert(entry.path().filename().string());
    }
    return found;
}

bool namesTheWholeModelOrAScreensRows(const std::string& header) {
    static const std::regex screenSide(R"(^app/model/(AppModel|AllApps\w*|\w*Row)\.h$)");
    return std::regex_match(header, screenSide);
}

} // namespace

// Screens stand on the kit, so the kit may include no screen, no screen's row model and not the
// whole window model.
TEST(Layering, TheWindowKitIncludesNoScreen) {
    for (const auto& [header, files] : includedWindowHeaders("app/ui/components"))
        for (const auto& file : files) {
            EXPECT_TRUE(header.starts_with("app/ui/components/") || header.starts_with("app/model/"))
                << "components/" << file << " includes " << header;
            EXPECT_FALSE(namesTheWholeModelOrAScreensRows(header)) << "components/" << file << " includes " << header;
        }
    for (const auto& [header, files] : includedWindowHeaders("app/model"))
        for (const auto& file : files) {
            if (file.starts_with("SidebarRows.")) {
                EXPECT_NE(header, "app/model/AppModel.h") << file << " includes the whole model";
            }
        }
}
