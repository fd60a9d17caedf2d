/*
 * Runs the fastlane export against real temporary folders and compares the whole resulting tree
 * with the expected one. Metadata goes in two steps: live texts and drafts are merged into one
 * text per locale, then written as one file per field. Screenshots are copied from locale and
 * device folders into numbered files. Both exports clear out their own stale files, leave other
 * files alone and must not write or delete through a linked folder. Comparing complete trees also
 * catches files that should not be there.
 */
#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "publish/FastlaneExport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace lumo;
using lumo::testing::TempFolder;

namespace fastlane_export_tests {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;

// The temporary stream closes at the end of its statement, so the next call already sees the
// bytes.
void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under the folder by its relative path, with its bytes; a link shows where it points.
Tree treeOf(const fs::path& root) {
    Tree tree;
    // The iterator does not enter linked folders by default, so a link is one entry. Empty folders
    // leave no entry at all, and a test that cares about one has to check it separately.
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string relative = fs::relative(entry->path(), root).string();
        // Links are tested first because is_regular_file follows a link and would report its
        // target's type.
        if (entry->is_symlink()) tree[relative] = "-> " + fs::read_symlink(entry->path()).string();
        else if (entry->is_regular_file()) tree[relative] = lumo::testing::fileContents(entry->path().string());
    }
    return tree;
}

// An omitted field stays unset, which is not the same input as an empty string; the tests use
// both.
ListingText text(const std::string& locale, std::optional<std::string> name, std::optional<std::string> subtitle = {},
                 std::optional<std::string> keywords = {}) {
    ListingText made;
    made.locale = locale;
    made.name = std::move(name);
    made.subtitle = std::move(subtitle);
    made.keywords = std::move(keywords);
    return made;
}

class FastlaneExportTests : public ::testing::Test {
protected:
    // Only a path: the fixture does not create the folder, and some checks rely on it not existing
    // yet.
    fs::path out() const { return temp.path() / "export"; }
    fs::path shots() const { return temp.path() / "shots"; }

    TempFolder temp;
};

// For de-DE the live name Budget ends as Budget Pro from the second draft, the subtitle Neu
// survives from the first draft because the second sets none, and the description still comes from
// the live text.
TEST_F(FastlaneExportTests, MetadataIsTheLiveListingWithTheApprovedDraftsOverIt) {
    ListingText english = text("en-US", "Budget Buddy", "Track spending", "budget,money");
    english.promotionalText = "";
    english.description = "Plan your money.\n";
    english.supportUrl = "https://example.com/support";
    ListingText german = text("de-DE", "Budget", "Alt", "alt");
    german.description = "Beschreibung";
    german.whatsNew = "  ";
    const ListingText french = text("fr-FR", "", "");
    const std::vector<ListingText> drafts{text("de-DE", "", "Neu", "haushalt,geld"), text("de-DE", "Budget Pro"),
                                          text("ja", "家計", "")};
    // The first three must disappear because their fields are empty or unset in the merged texts;
    // the Italian file must stay because no text has that locale.
    put(out() / "metadata/en-US/promotional_text.txt", "stale");
    put(out() / "metadata/en-US/release_notes.txt", "stale");
    put(out() / "metadata/fr-FR/name.txt", "stale");
    put(out() / "metadata/it/name.txt", "another locale's file stays");

    // A second live text for de-DE does not displace the first, whose description is still
    // exported.
    const auto texts = FastlaneExport::textsByLocale({english, german, french, text("de-DE", "second live")}, drafts);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].locale + texts[1].locale + texts[2].locale + texts[3].locale, "de-DEen-USfr-FRja");
    // The support URL comes through the merge, although the tree expected below has no file for
    // it.
    EXPECT_EQ(texts[1].supportUrl, english.supportUrl);
    const auto written = FastlaneExport::writeMetadata(texts, out());

    // Text is written byte for byte: the trailing newline stays, and release notes of two spaces
    // still count as text, while an empty string gives no file.
    EXPECT_EQ(treeOf(out()), (Tree{{"metadata/de-DE/name.txt", "Budget Pro"},
                                   {"metadata/de-DE/subtitle.txt", "Neu"},
                                   {"metadata/de-DE/keywords.txt", "haushalt,geld"},
                                   {"metadata/de-DE/description.txt", "Beschreibung"},
                                   {"metadata/de-DE/release_notes.txt", "  "},
                                   {"metadata/en-US/name.txt", "Budget Buddy"},
                                   {"metadata/en-US/subtitle.txt", "Track spending"},
                                   {"metadata/en-US/keywords.txt", "budget,money"},
                                   {"metadata/en-US/description.txt", "Plan your money.\n"},
                                   {"metadata/it/name.txt", "another locale's file stays"},
                                   {"metadata/ja/name.txt", "家計"}}));
    EXPECT_TRUE(fs::is_directory(out() / "metadata/fr-FR")) << "an empty text removes its files, nothing more";
    // Five files for de-DE, four for en-US and one for ja. The Italian file is in the tree but was
    // not written by this call, so it is not listed.
    ASSERT_EQ(written.size(), 10u);
    EXPECT_EQ(written.front(), out() / "metadata/de-DE/description.txt");
    EXPECT_EQ(written.back(), out() / "metadata/ja/name.txt");
}

TEST_F(FastlaneExportTests, MetadataGoesOnlyIntoPlainListingLocaleFolders) {
    // The valid en-US text comes first on purpose: the export folder must still not exist
    // afterwards, so all locales have to be checked before anything is written. These cases must
    // run before the lines below create that folder.
    for (const std::string locale : {"../de-DE", "xx-YY", "", "."}) {
        const LumoError error = [&] {
            try {
                FastlaneExport::writeMetadata({text("en-US", "A"), text(locale, "B")}, out());
            } catch (const LumoError& thrown) {
                return thrown;
            }
            ADD_FAILURE() << locale;
            // Only gives the lambda something to return once the failure is recorded.
            return LumoError::badData("");
        }();
        EXPECT_EQ(error.description(), "Unexpected data: \"" + locale +
                                           "\" is not an App Store listing language, so nothing was exported.");
        EXPECT_FALSE(fs::exists(out())) << locale;
    }

    put(temp.path() / "elsewhere/name.txt", "theirs");
    fs::create_directories(out() / "metadata");
    // A locale folder that is a link would lead the export into somebody else's folder. Writing a
    // name and removing one are tried separately because each could touch the target.
    fs::create_directory_symlink(temp.path() / "elsewhere", out() / "metadata/de-DE");
    EXPECT_THROW(FastlaneExport::writeMetadata({text("de-DE", "Mine")}, out()), LumoError);
    EXPECT_THROW(FastlaneExport::writeMetadata({text("de-DE", "")}, out()), LumoError) << "nor removes through it";
    EXPECT_EQ(treeOf(temp.path() / "elsewhere"), (Tree{{"name.txt", "theirs"}}));

    // Removes the link itself and not the folder it points to.
    fs::remove(out() / "metadata/de-DE");
    fs::create_directories(out() / "metadata/de-DE");
    fs::create_symlink(temp.path() / "elsewhere/name.txt", out() / "metadata/de-DE/name.txt");
    FastlaneExport::writeMetadata({text("de-DE", "Mine")}, out());
    EXPECT_EQ(treeOf(temp.path() / "elsewhere"), (Tree{{"name.txt", "theirs"}})) << "a link is replaced, not written";
    // treeOf would show an arrow if the link were still there, so this proves that name.txt is now
    // a regular file.
    EXPECT_EQ(treeOf(out()), (Tree{{"metadata/de-DE/name.txt", "Mine"}}));
}

// Numbers restart for each device, and names sort by their numeric value, so 10.png comes after
// 3.PNG and becomes 04.
TEST_F(FastlaneExportTests, ScreenshotsAreNumberedPerDeviceAndReplaceEarlierCopies) {
    for (const auto* name : {"1.png", "2.png", "10.png", ".DS_Store", "notes.txt", "3.PNG"})
        put(shots() / "de-DE/iphone" / name, std::string("iphone ") + name);
    put(shots() / "de-DE/ipad/notes.txt", "no PNG here");
    put(shots() / "de-DE/phone/1.png", "not a device of the catalog");
    put(shots() / "de-DE/watch/1.png", "watch");
    put(shots() / "captures/iphone/1.png", "not a locale");
    put(shots() / "loose.png", "loose");
    // The path resolves to the top of the screenshot folder, where a loose file is ignored; the
    // link made below points to it.
    put(shots() / "ja/../outside.png", "outside");
    // Neither the linked locale folder nor the linked image may be exported, so no fr-FR folder
    // and no second watch copy are expected.
    fs::create_directory_symlink(shots() / "de-DE", shots() / "fr-FR");
    fs::create_symlink(shots() / "outside.png", shots() / "de-DE/watch/2.png");

    // An old copy is cleared when its device has a source folder, even one without a PNG, as with
    // ipad. At least two digits are needed to count as a copy: 100_iphone_old.png goes,
    // 1_iphone_x.png stays.
    put(out() / "screenshots/de-DE/04_iphone_old.png", "stale");
    put(out() / "screenshots/de-DE/100_iphone_old.png", "stale");
    put(out() / "screenshots/de-DE/01_ipad_old.png", "stale");
    put(out() / "screenshots/de-DE/01_iphone-large_a.png", "no iphone-large folder: kept");
    put(out() / "screenshots/de-DE/1_iphone_x.png", "not a numbered copy");

    const auto copies = FastlaneExport::copyScreenshots(shots(), out());
    EXPECT_EQ(treeOf(out()), (Tree{{"screenshots/de-DE/01_iphone_1.png", "iphone 1.png"},
                                   {"screenshots/de-DE/02_iphone_2.png", "iphone 2.png"},
                                   {"screenshots/de-DE/03_iphone_3.PNG", "iphone 3.PNG"},
                                   {"screenshots/de-DE/04_iphone_10.png", "iphone 10.png"},
                                   {"screenshots/de-DE/01_watch_1.png", "watch"},
                                   {"screenshots/de-DE/01_iphone-large_a.png", "no iphone-large folder: kept"},
                                   {"screenshots/de-DE/1_iphone_x.png", "not a numbered copy"}}));
    ASSERT_EQ(copies.size(), 5u);
    EXPECT_EQ(copies.front(), out() / "screenshots/de-DE/01_iphone_1.png");
    // The watch copy is neither first nor last, so the list follows the file paths and does not go
    // device by device.
    EXPECT_EQ(copies.back(), out() / "screenshots/de-DE/04_iphone_10.png");

    // With one source fewer, a second run must also remove the copy that the first run numbered
    // 04.
    fs::remove(shots() / "de-DE/iphone/10.png");
    EXPECT_EQ(FastlaneExport::copyScreenshots(shots(), out()).size(), 4u);
    EXPECT_FALSE(fs::exists(out() / "screenshots/de-DE/04_iphone_10.png"));
    EXPECT_TRUE(fs::exists(out() / "screenshots/de-DE/03_iphone_3.PNG"));
}

TEST_F(FastlaneExportTests, ScreenshotsNeverGoThroughALink) {
    put(shots() / "de-DE/iphone/1.png", "shot");
    // The name has the form of a numbered iphone copy, so clearing old copies through the link
    // would delete it.
    put(temp.path() / "elsewhere/01_iphone_theirs.png", "theirs");
    fs::create_directories(out() / "screenshots");
    fs::create_directory_symlink(temp.path() / "elsewhere", out() / "screenshots/de-DE");
    EXPECT_THROW(FastlaneExport::copyScreenshots(shots(), out()), LumoError);
    EXPECT_EQ(treeOf(temp.path() / "elsewhere"), (Tree{{"01_iphone_theirs.png", "theirs"}}));
}

// The owner reads these in the window: a sentence that names the path and what to do, never the
// file-system library's own words.
TEST_F(FastlaneExportTests, FileSystemFailuresAreSentencesNamingThePath) {
    // A LumoError gets a prefix that the checks below do not accept, so these failures must arrive
    // as another kind of exception whose own text is the full sentence.
    const auto failureOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const LumoError& error) {
            return "LumoError: " + error.description();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "nothing thrown";
    };
    const std::string advice = "Pick another export folder, or make this one writable, then export again.";

    // A regular file in the folder's place makes creating anything below it fail. The message has
    // to name the export folder itself and not a subfolder.
    put(out(), "a file where the export folder should be");
    const std::string metadata = failureOf([&] { FastlaneExport::writeMetadata({text("en-US", "A")}, out()); });
    EXPECT_TRUE(metadata.starts_with(out().string() + ": can't create this folder (")) << metadata;
    EXPECT_TRUE(metadata.ends_with(advice)) << metadata;

    // Gives the copy a readable source, so that the export folder is what fails.
    put(shots() / "de-DE/iphone/1.png", "shot");
    const std::string copies = failureOf([&] { FastlaneExport::copyScreenshots(shots(), out()); });
    EXPECT_TRUE(copies.starts_with(out().string() + ": can't create this folder (")) << copies;

    const fs::path missing = temp.path() / "no such folder";
    const std::string unreadable = failureOf([&] { FastlaneExport::copyScreenshots(missing, temp.path() / "x"); });
    EXPECT_EQ(unreadable, missing.string() + ": can't read this screenshot folder (No such file or directory). " + advice);
}

} // namespace fastlane_export_tests
