/*
 * Checks how ProjectFinder searches real folders for Xcode projects and reads what it finds there.
 * Each test lays out a small tree in a temporary folder through the fixture, calls one or more of
 * the static functions and compares the paths or values they return. The cases cover choosing a
 * project by bundle identifier, resolving a workspace, listing source files, reading regions and
 * fingerprinting sources. Many of the files exist only to be skipped, so a search that looks too
 * widely fails as surely as one that misses something.
 */
#include "apptext/ProjectFinder.h"
#include "fakes/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using lumo::ProjectFinder;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for every test, so each starts with its own folder. Within one
// test, files stay until they are overwritten.
class ProjectFinding : public ::testing::Test {
protected:
    // Creates missing parent folders and replaces a file that already exists, which the table
    // tests rely on to reuse one path.
    std::string put(const std::string& relative, const std::string& text = "x") const {
        const fs::path path = temp.path() / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary: it closes at the end of this statement, so the text is
        // written out before anything reads the file.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A project declaring the identifier (quoted or not), changed at the given time.
    std::string project(const std::string& folder, const std::string& declaration, int minutesAgo = 10) const {
        const std::string file = put(folder + "/project.pbxproj", "{\n\tPRODUCT_BUNDLE_IDENTIFIER = " + declaration + ";\n}\n");
        // The time is set explicitly because files written moments apart could otherwise be too
        // close in age to tell which project is newer.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
        return (temp.path() / folder).string();
    }
    // Drops the temporary folder's own path but keeps the order, so the tests compare order as
    // well as content.
    std::vector<std::string> relative(const std::vector<std::string>& paths) const {
        std::vector<std::string> names;
        for (const auto& path : paths)
            names.push_back(fs::relative(path, temp.path()).string());
        return names;
    }

    lumo::testing::TempFolder temp;
};

} // namespace

TEST_F(ProjectFinding, FindsTheProjectOfABundleIdentifier) {
    const std::string root = temp.path().string();
    // Two projects declare com.a.app, and the one changed 5 minutes ago must win over the one
    // changed 20 minutes ago. The widget is newer than both and its identifier begins with the
    // same text, so matching by prefix would return the wrong project.
    project("Old/App.xcodeproj", "com.a.app", 20);
    const std::string newer = project("New/App.xcodeproj", "\"com.a.app\"", 5);
    project("Widget/Widget.xcodeproj", "com.a.app.widget", 1);
    // com.b.app is declared only in folders the search must leave out, so finding it at all means
    // that one of them was entered.
    for (const std::string folder : {"MyWorktree2", "build", "Pods", "Archives", ".hidden"})
        project(folder + "/Other.xcodeproj", "com.b.app", 1);
    project("a/b/c/d/e/Deep.xcodeproj", "com.c.app");  // in a folder at depth 5: found
    project("a/b/c/d/e/f/Deeper.xcodeproj", "com.d.app"); // at depth 6: not

    EXPECT_EQ(ProjectFinder::projectForBundleID("com.a.app", {root}, 5), newer);
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.a.app.widget", {root}, 5),
              (temp.path() / "Widget/Widget.xcodeproj").string());
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.b.app", {root}, 5), std::nullopt);
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.c.app", {root}, 5),
              (temp.path() / "a/b/c/d/e/Deep.xcodeproj").string());
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.d.app", {root}, 5), std::nullopt);
    // A root that doesn't exist gives no result instead of an error.
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.a.app", {temp.file("missing")}, 5), std::nullopt);
}

// A link to a folder is no folder to the search: a link back up would walk the same folders again
// and again, and one out of the root would walk folders the owner never pointed at.
TEST_F(ProjectFinding, SearchesNoFolderThroughALink) {
    // Elsewhere lies beside Root, not in it, so the link is the only way to reach it from the root
    // being searched.
    project("Elsewhere/App.xcodeproj", "com.e.app");
    const std::string real = project("Root/Real/App.xcodeproj", "com.f.app");
    fs::create_directory_symlink(temp.file("Elsewhere"), temp.file("Root/Link"));
    // This link closes a loop: Root/Real/Up leads back to Root, which holds Real again.
    fs::create_directory_symlink(temp.file("Root"), temp.file("Root/Real/Up"));
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.e.app", {temp.file("Root")}, 5), std::nullopt);
    EXPECT_EQ(ProjectFinder::projectForBundleID("com.f.app", {temp.file("Root")}, 5), real);
}

TEST_F(ProjectFinding, ResolvesTheProjectOfAWorkspace) {
    put("Sub/App.xcodeproj/project.pbxproj");
    put("App.xcodeproj/project.pbxproj");
    struct Case {
        std::string locations;
        std::optional<std::string> project;
    };
    const std::string absolute = temp.file("Sub/App.xcodeproj");
    // Relative locations start from the folder that holds the workspace, whether marked group: or
    // container:, while absolute: is taken as it stands. A reference to a project that isn't on
    // disk is passed over, so the entry with Gone.xcodeproj goes on to the second reference.
    const std::vector<Case> cases{
        {R"(location = "group:App.xcodeproj")", temp.file("App.xcodeproj")},
        {R"(location = "container:Sub/App.xcodeproj")", temp.file("Sub/App.xcodeproj")},
        {"location = \"absolute:" + absolute + "\"", absolute},
        {R"(location = "group:Pods/Pods.xcodeproj")", std::nullopt},
        {R"(location = "group:MyPodsApp.xcodeproj")", std::nullopt},
        {R"(location = "group:Gone.xcodeproj"> <FileRef location = "group:App.xcodeproj")",
         temp.file("App.xcodeproj")},
        {"nothing here", std::nullopt},
    };
    for (const auto& [locations, expected] : cases) {
        // The text is inserted inside a FileRef tag, so an entry can close that tag and open
        // another to make two references.
        put("App.xcworkspace/contents.xcworkspacedata", "<Workspace>\n<FileRef " + locations + ">\n</Workspace>\n");
        EXPECT_EQ(ProjectFinder::resolve(temp.file("App.xcworkspace")), expected) << locations;
    }
    EXPECT_EQ(ProjectFinder::resolve(temp.file("Missing.xcworkspace")), std::nullopt);
}

TEST_F(ProjectFinding, ListsSourceFilesWithoutTestsBundlesLinksOrNestedPackages) {
    put("Package.swift");
    put("Sources/App.swift");
    // Test folders are left out by folder name, but a file whose own name ends in Tests stays when
    // its folder is an ordinary one.
    put("Sources/AppTests.swift");
    put("Sources/Notes.md");
    put("AppTests/Check.swift");
    put("Tests/Check.swift");
    put("build/Generated.swift");
    put("Kit/Package.swift");
    put("Kit/Sources/Kit.swift");
    put("Assets.xcassets/Icon.swift");
    put(".hidden/Secret.swift");
    // The link's target is itself in the list, so following links would list the same source
    // twice.
    fs::create_symlink(temp.file("Sources/App.swift"), temp.file("Sources/Link.swift"));

    // The last argument leaves out packages nested below the root. Kit disappears because it has
    // its own Package.swift, while the root's Package.swift doesn't exclude the root itself.
    EXPECT_EQ(relative(ProjectFinder::sourceFiles(temp.path().string(), {"swift"}, true)),
              (std::vector<std::string>{"Package.swift", "Sources/App.swift", "Sources/AppTests.swift"}));
    EXPECT_EQ(relative(ProjectFinder::sourceFiles(temp.path().string(), {"swift"}, false)),
              (std::vector<std::string>{"Kit/Package.swift", "Kit/Sources/Kit.swift", "Package.swift",
                                        "Sources/App.swift", "Sources/AppTests.swift"}));
    EXPECT_TRUE(ProjectFinder::sourceFiles(temp.file("missing"), {"swift"}, false).empty());
}

TEST_F(ProjectFinding, ReadsRegionsAndTheDevelopmentRegion) {
    struct Case {
        std::string text;
        std::vector<std::string> regions;
        std::optional<std::string> development;
    };
    // Regions keep their order in the file, Base included, and lose their quotes. A project
    // without a knownRegions list gives an empty one, and the development region is returned as
    // spelled, without being turned into a language code.
    const std::vector<Case> cases{
        {"developmentRegion = en;\nknownRegions = (\n\ten,\n\tBase,\n\t\"zh-Hans\",\n);",
         {"en", "Base", "zh-Hans"}, "en"},
        {"developmentRegion = English;\nknownRegions = ();", {}, "English"},
        {"developmentRegion = \"es-419\";", {}, std::nullopt},
        {"developmentRegion = \"pt-BR\";", {}, "pt-BR"},
    };
    for (const auto& [text, regions, development] : cases) {
        put("App.xcodeproj/project.pbxproj", text);
        EXPECT_EQ(ProjectFinder::knownRegions(temp.file("App.xcodeproj")), regions) << text;
        EXPECT_EQ(ProjectFinder::developmentRegion(temp.file("App.xcodeproj")), development) << text;
    }
    EXPECT_TRUE(ProjectFinder::knownRegions(temp.file("App.xcodeproj/")).empty()); // not ending in .xcodeproj
    EXPECT_EQ(ProjectFinder::developmentRegion(temp.file("Missing.xcodeproj")), std::nullopt);
}

TEST_F(ProjectFinding, FingerprintFollowsTheSourcesOnly) {
    put("App/App.xcodeproj/project.pbxproj", "{}");
    put("App/Sources/App.swift", "let a = 1");
    put("App/README.md", "read me");
    // The argument is the project bundle, yet the files that count lie beside it, in the folder
    // that contains it.
    const std::string project = temp.file("App/App.xcodeproj");
    const std::string first = ProjectFinder::sourceFingerprint(project);
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(ProjectFinder::sourceFingerprint(project), first);

    // Neither a changed text file nor a new image counts as a source, so the fingerprint must stay
    // the same.
    put("App/README.md", "changed");
    put("App/Icon.png", "png");
    EXPECT_EQ(ProjectFinder::sourceFingerprint(project), first);

    // The new text is as long as the old one, so a fingerprint built on file sizes alone would
    // miss the edit.
    put("App/Sources/App.swift", "let a = 2");
    const std::string edited = ProjectFinder::sourceFingerprint(project);
    EXPECT_NE(edited, first);
    put("App/en.lproj/Localizable.strings", "\"a\" = \"b\";");
    const std::string added = ProjectFinder::sourceFingerprint(project);
    EXPECT_NE(added, edited);
    // Contents and names below the folder are unchanged, so the difference can only come from
    // where the project now lies.
    fs::rename(temp.file("App"), temp.file("Moved"));
    EXPECT_NE(ProjectFinder::sourceFingerprint(temp.file("Moved/App.xcodeproj")), added);

    fs::create_symlink("nowhere", temp.file("Moved/Sources/Dangling.swift")); // links are never read
    EXPECT_NO_THROW(ProjectFinder::sourceFingerprint(temp.file("Moved/App.xcodeproj")));
}
