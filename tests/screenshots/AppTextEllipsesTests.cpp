/*
 * Checks how texts ending in an ellipsis are collected from an app's string catalog or from the
 * cached export of its Xcode project. AppTextEllipses::stem reduces one text to a comparable form,
 * and scan returns the set of stems found in source texts and translations. Input that is missing
 * or malformed gives an empty set instead of an error.
 */
#include "apptext/ProjectStrings.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "screenshots/AppTextEllipses.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;

TEST(AppTextEllipses, Stems) {
    EXPECT_EQ(AppTextEllipses::stem("  Loading\u2026 \n"), "loading");
    EXPECT_EQ(AppTextEllipses::stem("Caf\u00C9 ..."), "cafe");
    // The dotless Turkish i becomes a plain i, so upper and lower case spellings meet in one stem.
    EXPECT_EQ(AppTextEllipses::stem("KAPI\u0131..."), "kapii");
    EXPECT_EQ(AppTextEllipses::stem("Loading"), std::nullopt);
    // Two letters are too short for a stem, even with an ellipsis; the four of "cafe" are enough.
    EXPECT_EQ(AppTextEllipses::stem("Ok..."), std::nullopt);
    EXPECT_EQ(AppTextEllipses::stem("..."), std::nullopt);
}

TEST(AppTextEllipses, ScansCatalogsAndTheLatestExport) {
    testing::TempFolder temp;
    // Declared after temp and so destroyed before it: the folder outlives the override that points
    // into it.
    testing::ScopedEnvironment database{"LUMO_DB", temp.file("Lumo.sqlite")};
    const std::string catalog = temp.file("Localizable.xcstrings");
    std::ofstream(catalog) << R"({"sourceLanguage": "en", "strings": {
        "Loading\u2026": {"localizations": {"de": {"stringUnit": {"state": "translated", "value": "Laden"}}}},
        "Save": {"localizations": {"de": {"stringUnit": {"value": "Speichern\u2026"}},
                                   "fr": {"variations": {"plural": {}}}}},
        "LOADING\u2026": {}}})";
    // Both spellings of Loading fall together in one stem. Save has no ellipsis itself, but its
    // German value does and counts alone; the empty French plural adds nothing and does not stop
    // the scan.
    EXPECT_EQ(AppTextEllipses::scan("app", catalog), (std::set<std::string>{"loading", "speichern"}));
    std::ofstream(temp.file("bad.xcstrings")) << R"({"strings": {"a": 1}})";
    EXPECT_TRUE(AppTextEllipses::scan("app", temp.file("bad.xcstrings")).empty());
    EXPECT_TRUE(AppTextEllipses::scan("app", temp.file("none.xcstrings")).empty());
    EXPECT_TRUE(AppTextEllipses::scan("app", std::nullopt).empty());

    const std::string project = temp.file("App.xcodeproj");
    fs::create_directories(project);
    // A project without an export in the cache gives nothing.
    EXPECT_TRUE(AppTextEllipses::scan("app", project).empty());
    const std::string cache = ProjectStrings::cacheFolder("app", project);
    fs::create_directories(cache + "/de.xcloc/Localized Contents");
    // A language folder without contents must not keep the German one from being read.
    fs::create_directories(cache + "/fr.xcloc");
    // The content is no real digest, and the export is expected to be read all the same.
    std::ofstream(cache + "/source.sha256") << "x";
    std::ofstream(cache + "/de.xcloc/Localized Contents/de.xliff")
        << R"(<?xml version="1.0"?><xliff version="1.2" xmlns="urn:oasis:names:tc:xliff:document:1.2">
<file original="a" source-language="en" target-language="de" datatype="plaintext"><body>
<trans-unit id="1"><source>Export...</source><target>Exportieren…</target></trans-unit>
</body></file></xliff>)";
    EXPECT_EQ(AppTextEllipses::scan("app", project), (std::set<std::string>{"export", "exportieren"}));
}

} // namespace
} // namespace lumo
