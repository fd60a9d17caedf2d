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

// The model's concerns, each of whose operations live in files named after it.
const std::vector<std::string> concerns{"ConnectionsModel", "PortfolioModel", "KeywordsModel", "ImpactModel",
                                        "PricingModel",     "AppTextModel",   "ShipModel"};

// A place in the window: a folder ("ui/review", "model/review", "platform"), or, for the files
// directly in model/ (the model itself, its concerns and what several screens share), the file's own
// type, so that the model may stand on a screen's texts while those texts stand on the shared ones.
// A file named after the model or a concern ("ShipModelUpload.cpp") belongs to it.
std::string windowPlace(const std::filesystem::path& relative) {
    const std::vector<std::string> parts(relative.begin(), relative.end());
    if (parts.size() == 2 && parts[0] == "model") {
        const std::string type = std::filesystem::path(parts[1]).stem().string();
        for (const std::string& concern : concerns)
            if (type.starts_with(concern)) return "model:" + concern;
        return "model:" + (type.starts_with("AppModel") ? std::string("AppModel") : type);
    }
    if (parts.size() >= 3) return parts[0] + "/" + parts[1];
    return parts[0];
}

// Each place of the window with the places its files include, and for each such arrow the files that
// draw it.
struct WindowIncludes {
    Graph places;
    std::map<std::pair<std::string, std::string>, std::set<std::string>> files;
};

const WindowIncludes& windowIncludes() {
    static const WindowIncludes found = [] {
        static const std::regex include(R"(^\s*#\s*include\s*"app/([^"]+)\")");
        WindowIncludes graph;
        const std::filesystem::path window = sources / "app";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(window)) {
            if (!entry.is_regular_file()) continue;
            const auto relative = std::filesystem::relative(entry.path(), window);
            if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;
            const std::string from = windowPlace(relative);
            graph.places[from];
            std::ifstream file(entry.path());
            std::smatch match;
            for (std::string line; std::getline(file, line);) {
                if (!std::regex_search(line, match, include)) continue;
                const std::string to = windowPlace(match[1].str());
                if (to == from) continue;
                graph.places[from].insert(to);
                graph.files[{from, to}].insert(relative.string());
            }
        }
        return graph;
    }();
    return found;
}

// The files that include `to` from `from`, for a failure's message.
std::string filesIncluding(const std::string& from, const std::string& to) {
    std::string listed;
    for (const auto& file : windowIncludes().files.at({from, to})) listed += " " + file;
    return listed;
}

bool isKit(const std::string& place) {
    return place == "ui/components" || place == "ui/table" || place == "ui/charts";
}

// The model and its concerns, with what observes or writes them; the rest of model/'s loose files
// are plain types and texts.
bool isTheModel(const std::string& place) {
    static const std::set<std::string> model{
        "model:AppModel",      "model:ConcernModel", "model:ConnectionsModel", "model:PortfolioModel",
        "model:KeywordsModel", "model:ImpactModel",  "model:PricingModel",     "model:AppTextModel",
        "model:ShipModel",     "model:ModelRefresh", "model:ModelStaging",
    };
    return model.contains(place);
}

} // namespace

// The window's tree: the frame, the sidebar, the all-apps page and the picture harness have folders
// of their own, as every screen has; nothing lies loose beside them.
TEST(Layering, TheWindowsInterfaceHasNoLooseFiles) {
    for (const auto& entry : std::filesystem::directory_iterator(sources / "app/ui"))
        EXPECT_TRUE(entry.is_directory()) << "app/ui/" << entry.path().filename().string() << " lies outside a folder";
}

// Every include between the window's places points down: no place includes one that includes it,
// directly or through others.
TEST(Layering, TheWindowsPlacesIncludeOneAnotherOnlyDownwards) {
    const Graph& places = windowIncludes().places;
    ASSERT_TRUE(places.contains("ui/components") && places.contains("ui/window") && places.contains("model:AppModel"))
        << "the folders were not read";
    for (const auto& [place, lower] : places)
        for (const auto& below : lower)
            EXPECT_FALSE(reachableFrom(places, below).contains(place))
                << "app/" << place << " includes " << below << ", which includes it back:" << filesIncluding(place, below);
}

// Screens stand on the kit, so the kit includes no screen, no screen's texts and not the model nor
// any of its concerns: only the model's shared plain types and the platform layer.
TEST(Layering, TheKitStandsBelowEveryScreen) {
    for (const auto& [place, lower] : windowIncludes().places) {
        if (!isKit(place)) continue;
        for (const auto& below : lower)
            EXPECT_TRUE(isKit(below) || below == "platform" ||
                        (below.starts_with("model:") && !isTheModel(below)))
                << "app/" << place << " includes " << below << ":" << filesIncluding(place, below);
    }
}

// The frame stands on every screen and nothing stands on it; the model, the platform layer and the
// updater stand below the whole interface, and no screen writes the model's fields (only its
// operations, the pictures' and the tests' staging do).
TEST(Layering, TheFrameIsTheTopAndTheModelBelowTheInterface) {
    for (const auto& [place, lower] : windowIncludes().places)
        for (const auto& below : lower) {
            if (place != "ui/window") {
                EXPECT_NE(below, "ui/window") << "app/" << place << " includes the frame:" << filesIncluding(place, below);
            }
            if (!place.starts_with("ui/")) {
                EXPECT_FALSE(below.starts_with("ui/")) << "app/" << place << " includes " << below << ":" << filesIncluding(place, below);
            }
            if (place.starts_with("ui/")) {
                EXPECT_NE(below, "model:ModelStaging") << "app/" << place << " writes the model's fields:" << filesIncluding(place, below);
            }
            if (place == "model/sidebar") {
                EXPECT_NE(below, "model:AppModel") << "the sidebar's rows include the whole model:" << filesIncluding(place, below);
            }
            if (place == "platform") {
                ADD_FAILURE() << "the platform layer includes app/" << below << ":" << filesIncluding(place, below);
            }
        }
}

// Each concern owns the operations that write it: its files stand on the services they are handed
// and on the concerns they read, never on the whole model.
TEST(Layering, TheConcernsOwnTheirOperationsBelowTheModel) {
    const Graph& places = windowIncludes().places;
    for (const std::string& concern : concerns) {
        const std::string place = "model:" + concern;
        ASSERT_TRUE(places.contains(place)) << "app/model has no files of " << concern;
        EXPECT_FALSE(places.at(place).contains("model:AppModel"))
            << concern << "'s files include the whole model:" << filesIncluding(place, "model:AppModel");
        EXPECT_TRUE(places.at(place).contains("model:ModelContext"))
            << concern << " runs no operations of its own";
    }
}

namespace {

// The folders of the screens: those under ui/ holding a screen.
std::set<std::string> screenFolders() {
    std::set<std::string> found;
    for (const auto& folder : std::filesystem::directory_iterator(sources / "app/ui"))
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().ends_with("Screen.h"))
                found.insert(folder.path().filename().string());
    return found;
}

} // namespace

// A widget, or its texts, that only one screen uses lives with that screen: nothing in one screen's
// folder (ui/<screen> or model/<screen>) is used only by another screen's. The frame, the picture
// harness and the model itself, which stand on every screen, don't count as users.
TEST(Layering, NoScreensFolderHoldsWhatOnlyAnotherScreenUses) {
    static const std::regex include(R"(^\s*#\s*include\s*"app/([^"]+)\")");
    const std::filesystem::path window = sources / "app";
    std::map<std::string, std::set<std::string>> users; // a header, with the places including it
    for (const auto& entry : std::filesystem::recursive_directory_iterator(window)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), window);
        const std::string place = windowPlace(relative);
        if (place == "ui/window" || place == "ui/snapshot" || place.starts_with("model:")) continue;
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);) {
            if (!std::regex_search(line, match, include)) continue;
            const std::string header = match[1].str();
            // A file's own header is no use of it.
            if (std::filesystem::path(header).replace_extension() ==
                std::filesystem::path(relative).replace_extension())
                continue;
            users[header].insert(place);
        }
    }
    const std::set<std::string> screens = screenFolders();
    ASSERT_TRUE(screens.contains("overview") && screens.contains("languages"))
        << "the screens were not found";
    const auto screenOf = [](const std::string& place) {
        const auto slash = place.find('/');
        return slash == std::string::npos ? std::string() : place.substr(slash + 1);
    };
    for (const auto& [header, places] : users) {
        const std::string home = screenOf(windowPlace(header));
        if (!screens.contains(home)) continue;
        std::set<std::string> usedBy;
        for (const auto& place : places)
            usedBy.insert(screenOf(place));
        if (usedBy.size() == 1 && !usedBy.contains(home))
            ADD_FAILURE() << "app/" << header << " is used only by " << *places.begin();
    }
}
