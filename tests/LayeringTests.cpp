// The core library's floors: an area may include the areas below it, never those above; and the
// libraries, like the areas, never stand on one another in a circle.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path project = LUMO_SOURCE_DIR;
const std::filesystem::path sources = project / "src";

// What stands directly on what: areas on areas, libraries on libraries.
using Graph = std::map<std::string, std::set<std::string>>;

// Everything the node stands on, directly or through others.
std::set<std::string> reachableFrom(const Graph& graph, const std::string& node) {
    std::set<std::string> reached;
    std::vector<std::string> open{node};
    while (!open.empty()) {
        const std::string next = open.back();
        open.pop_back();
        for (const auto& lower : graph.at(next))
            if (reached.insert(lower).second) open.push_back(lower);
    }
    return reached;
}

// The folders of the project's own headers: the core's areas and the layers beside and above it.
const std::set<std::string>& projectFolders() {
    static const std::set<std::string> folders = [] {
        std::set<std::string> found;
        for (const auto& root : {sources, sources / "lumokit"})
            for (const auto& entry : std::filesystem::directory_iterator(root))
                if (entry.is_directory()) found.insert(entry.path().filename().string());
        found.erase("lumokit");
        return found;
    }();
    return folders;
}

// The project's folders that one area's files include, each with the files that include it.
std::map<std::string, std::set<std::string>> includedAreas(const std::string& area) {
    static const std::regex include(R"(^\s*#\s*include\s*["<]([^/">]+)/)");
    std::map<std::string, std::set<std::string>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources / "lumokit" / area)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, include) && projectFolders().contains(match[1].str()))
                found[match[1].str()].insert(entry.path().filename().string());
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
// too.
const Graph& floors() {
    static const Graph beneath{
        {"base", {}},
        {"signin", {"base"}},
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
    return reachableFrom(floors(), area);
}

} // namespace

TEST(Layering, EveryAreaOfTheCoreHasItsFloor) {
    for (const auto& entry : std::filesystem::directory_iterator(sources / "lumokit")) {
        if (!entry.is_directory()) continue;
        EXPECT_TRUE(floors().contains(entry.path().filename().string())) << entry.path().filename() << " has no floor";
    }
    for (const auto& [area, beneath] : floors())
        EXPECT_FALSE(standsOn(area).contains(area)) << area << " stands on itself";
}

TEST(Layering, EveryAreaIncludesOnlyItselfAndTheAreasItStandsOn) {
    for (const auto& [area, beneath] : floors()) {
        const std::set<std::string> below = standsOn(area);
        for (const auto& [included, files] : includedAreas(area)) {
            // What stands above the core is TheCoreIncludesNothingAboveIt's to report.
            if (included == area || below.contains(included) || !floors().contains(included)) continue;
            for (const auto& file : files) ADD_FAILURE() << area << "/" << file << " includes " << included << "/";
        }
    }
}

// The platform's layers, the window and the program stand on the core: no area of it includes them.
TEST(Layering, TheCoreIncludesNothingAboveIt) {
    for (const auto& [area, beneath] : floors())
        for (const auto& [included, files] : includedAreas(area))
            if (!floors().contains(included))
                for (const auto& file : files)
                    ADD_FAILURE() << area << "/" << file << " includes " << included << "/";
}

namespace {

// The project's CMake files' text without comments, all of it one string.
std::string cmakeText() {
    std::string text;
    for (const char* folder : {"src", "tests", "bench", "tools", "fuzz"}) {
        if (!std::filesystem::is_directory(project / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(project / folder)) {
            if (entry.path().filename() != "CMakeLists.txt") continue;
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);)
                text += line.substr(0, line.find('#')) + "\n";
        }
    }
    return text;
}

// Each of the project's libraries with the project's libraries it links.
Graph libraryLinks() {
    static const std::regex library(R"(add_library\s*\(\s*([\w-]+))");
    static const std::regex links(R"(target_link_libraries\s*\(([^)]*)\))");
    const std::string text = cmakeText();
    Graph linked;
    for (std::sregex_iterator it(text.begin(), text.end(), library), end; it != end; ++it)
        linked[(*it)[1].str()];
    for (std::sregex_iterator it(text.begin(), text.end(), links), end; it != end; ++it) {
        std::istringstream words((*it)[1].str());
        std::string target, word;
        words >> target;
        if (!linked.contains(target)) continue;
        while (words >> word)
            if (linked.contains(word)) linked[target].insert(word);
    }
    return linked;
}

} // namespace

TEST(Layering, NoLibraryLinksALibraryThatLinksIt) {
    const auto linked = libraryLinks();
    ASSERT_TRUE(linked.contains("lumokit") && linked.contains("lumo_platform"))
        << "the CMake files were not read";
    for (const auto& [library, direct] : linked)
        EXPECT_FALSE(reachableFrom(linked, library).contains(library))
            << library << " links a library that links it";
}

namespace {

// The window's own headers ("app/...") that the files directly in one window folder include.
std::map<std::string, std::set<std::string>> includedWindowHeaders(const std::string& folder) {
    static const std::regex include(R"(^\s*#\s*include\s*"(app/[^"]+)\")");
    std::map<std::string, std::set<std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(sources / folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, include)) found[match[1].str()].insert(entry.path().filename().string());
    }
    return found;
}

// Each folder of the window (the kit, the shared widgets, the screens) with the window's folders
// its files include.
Graph windowFolderIncludes() {
    static const std::regex include(R"(^\s*#\s*include\s*"app/ui/([^/"]+)/)");
    Graph included;
    for (const auto& folder : std::filesystem::directory_iterator(sources / "app/ui"))
        if (folder.is_directory()) included[folder.path().filename().string()];
    for (auto& [folder, lower] : included)
        for (const auto& entry : std::filesystem::directory_iterator(sources / "app/ui" / folder)) {
            std::ifstream file(entry.path());
            std::smatch match;
            for (std::string line; std::getline(file, line);)
                if (std::regex_search(line, match, include) && match[1].str() != folder &&
                    included.contains(match[1].str()))
                    lower.insert(match[1].str());
        }
    return included;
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

// A widget that several screens show lives below them all, so every include between the window's
// folders points down: no folder includes one that includes it, directly or through others.
TEST(Layering, TheWindowsFoldersIncludeOneAnotherOnlyDownwards) {
    const Graph included = windowFolderIncludes();
    ASSERT_TRUE(included.contains("components") && included.contains("languages"))
        << "the folders were not read";
    for (const auto& [folder, lower] : included)
        for (const auto& below : lower)
            EXPECT_FALSE(reachableFrom(included, below).contains(folder))
                << "app/ui/" << folder << "/ includes " << below << "/, which includes it back";
}
