/*
 * Checks the import of an app's own captures: files are copied into a folder for their locale and
 * canvas, and their headlines are stored as screenshot copy. Requests are validated before
 * anything is written, and an existing folder is accepted only if it holds the same images. The
 * stored words, the device list and the files must change together, so most tests look at all
 * three after a success or a refusal. Repeating an import must change nothing.
 */
#include "base/LumoError.h"
#include "fakes/ImageFixtures.h"
#include "fakes/TempFolder.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/SourceScreenshot.h"
#include "store/StoreFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<ScreenshotCopy::Item>;

// Gives each test a tracked app, three captures and a screenshot folder that is configured but not
// yet created, so a test can tell whether an import made it.
class SourceScreenshotTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app1");
        store->setAppSetting("app1", "screenshotFolder", shots(), 1);
        // The app starts with one device, which lets a test see a second one being added.
        store->setAppSetting("app1", "screenshotDevices", "iphone", 1);
        fs::create_directories(temp.file("in"));
        // Each capture has its own height, from 2797 to 2799, so that no two files have the same
        // bytes.
        for (int index = 1; index <= 3; ++index)
            testing::writePNGHeader(capture(index), 1290, 2796 + static_cast<uint32_t>(index));
    }

    std::string shots() const { return temp.file("shots"); }
    std::string capture(int index) const { return temp.file("in/shot" + std::to_string(index) + ".png"); }
    std::string destination(const std::string& canvas = "iphone") const {
        return shots() + "/captures/en-US/" + canvas;
    }

    // Pairs headline n with capture n, counted from 1. `SetUp` writes three captures, so more than
    // three headlines would point to missing files.
    std::vector<SourceScreenshot> shotsWith(std::vector<std::string> headlines) const {
        std::vector<SourceScreenshot> list;
        for (std::size_t index = 0; index < headlines.size(); ++index)
            list.push_back({capture(static_cast<int>(index) + 1), headlines[index], std::nullopt});
        return list;
    }

    std::string import(const std::string& canvas, const std::vector<SourceScreenshot>& list) {
        return SourceScreenshot::importCaptures(*store, "app1", canvas, list, "Owner", clock.now());
    }

    // Returns the message of a refused import, or an empty text if it went through, so comparing
    // with an expected message fails in that case. Other exception types pass through to the test.
    std::string failure(const std::string& canvas, const std::vector<SourceScreenshot>& list) {
        try {
            import(canvas, list);
        } catch (const LumoError& error) {
            return error.description();
        }
        return "";
    }

    // `at` throws if no en-US set was saved, so call this only after an import that should have
    // stored one.
    ScreenshotCopy::LocaleSet sourceSet() { return ScreenshotCopy::load("app1", *store).sets.at("en-US"); }

    std::vector<std::string> visible(const std::string& folder) const {
        std::vector<std::string> names;
        // With an error code a missing folder doesn't throw but lists nothing, so the result can't
        // tell a missing folder from an empty one.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SourceScreenshotTest, RefusesBadRequestsBeforeWritingAnything) {
    const std::string select = "Select an app, a supported canvas and one to ten captures.";
    const std::string needs = "Capture ", needing = " needs a readable PNG or JPEG and a headline: ";
    // One more than the ten an import accepts. The file itself is fine, so only the count can be
    // refused.
    std::vector<SourceScreenshot> eleven(11, {capture(1), "Hi", std::nullopt});
    // A wrong extension and wrong contents under a right extension are told apart by their
    // messages.
    std::ofstream(temp.file("in/notes.gif")) << "GIF89a";
    std::ofstream(temp.file("in/broken.png")) << "not a png";
    // Messages number captures from 1, so the broken second file is "Capture 2" although the first
    // is good. A relative path is resolved against the current folder, and both forms are shown so
    // the user can see where it was looked for.
    const struct {
        std::string canvas;
        std::vector<SourceScreenshot> list;
        std::string message;
    } cases[] = {
        {"iphone", {}, select},
        {"iphone", eleven, select},
        {"toaster", shotsWith({"Hi"}), select},
        {"iphone",
         {{temp.file("in/notes.gif"), "Hi", std::nullopt}},
         needs + "1" + needing + temp.file("in/notes.gif") + " is not a .png, .jpg or .jpeg file."},
        {"iphone",
         {{capture(1), "Hi", std::nullopt}, {temp.file("in/broken.png"), "Hi", std::nullopt}},
         needs + "2" + needing + temp.file("in/broken.png") + " can't be read as a PNG or JPEG image."},
        {"iphone", shotsWith({"Hi", " \n\t "}), needs + "2" + needing + "its headline is empty."},
        {"iphone",
         {{temp.file("in/none.png"), "Hi", std::nullopt}},
         needs + "1" + needing + "there is no file at " + temp.file("in/none.png") + "."},
        {"iphone",
         {{temp.file("in"), "Hi", std::nullopt}},
         needs + "1" + needing + temp.file("in") +
             " is a folder; give the path of a PNG or JPEG file in it."},
        {"iphone",
         {{"in/shot.png", "Hi", std::nullopt}},
         needs + "1" + needing + "there is no file at " + (fs::current_path() / "in/shot.png").string() +
             " (the relative path in/shot.png was read from the folder Lumo runs in); give the capture's "
             "absolute path."},
        {"iphone", {{"  ", "Hi", std::nullopt}}, needs + "1" + needing + "its path is empty."},
    };
    // All cases run against the same store and folder, so a trace left by any one of them would
    // show in the checks at the end.
    for (const auto& each : cases)
        EXPECT_EQ(failure(each.canvas, each.list), "Unexpected data: " + each.message) << each.canvas;
    try {
        // An untracked app gets the same message as a bad canvas or count.
        SourceScreenshot::importCaptures(*store, "nobody", "iphone", shotsWith({"Hi"}), "Owner", 1);
        ADD_FAILURE() << "imported for an app that isn't tracked";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.description(), "Unexpected data: " + select);
    }
    // Not even the top folder was made, including for the request whose first capture was good.
    EXPECT_FALSE(fs::exists(shots()));
    EXPECT_FALSE(store->appSetting("app1", ScreenshotCopy::settingKey));
}

TEST_F(SourceScreenshotTest, FirstImportFilesTheCapturesWithTheirWords) {
    const std::string upper = temp.file("in/First.PNG");
    // The file is moved, not copied, so the first entry's path has to be set to the new name
    // below.
    fs::rename(capture(1), upper);
    auto list = shotsWith({"  Plan your week  ", "Share it"});
    list[0].path = upper;
    list[1].subheadline = "with anyone";
    EXPECT_EQ(import("iphone", list), destination());
    // Files are named by position and not by source name, and the upper-case .PNG ending is
    // accepted and stored in lower case.
    EXPECT_EQ(visible(destination()), (std::vector<std::string>{"01.png", "02.png"}));
    EXPECT_EQ(testing::fileContents(destination() + "/01.png"), testing::fileContents(upper));
    EXPECT_EQ(visible(shots() + "/captures/en-US"), std::vector<std::string>{"iphone"}); // staging gone
    const auto set = sourceSet();
    EXPECT_EQ(set.version, 1);
    EXPECT_EQ(set.author, "Owner");
    // The headline keeps its outer spaces as given, even though one made of nothing but white
    // space is refused. Each item is tied to the canvas it was imported for.
    EXPECT_EQ(set.items, (Items{{"  Plan your week  ", std::nullopt, std::nullopt, "iphone"},
                                {"Share it", "with anyone", std::nullopt, "iphone"}}));

    // A second canvas keeps the first one's words ahead of its own.
    import("ipad", {{upper, "Big screen", std::nullopt}});
    EXPECT_EQ(sourceSet().version, 2);
    EXPECT_EQ(sourceSet().items.back(), (ScreenshotCopy::Item{"Big screen", std::nullopt, std::nullopt, "ipad"}));
    EXPECT_EQ(sourceSet().items.size(), 3u);
    // The new canvas is appended to the setting and the device already there stays.
    EXPECT_EQ(store->appSetting("app1", "screenshotDevices"), "iphone,ipad");

    // The same images with new words: the words of that canvas are replaced, the files left as they are.
    const auto before = fs::last_write_time(destination() + "/01.png");
    // Only the words change, while the paths still name the same images as those already filed.
    list[0].headline = "Plan the month";
    import("iphone", list);
    EXPECT_EQ(sourceSet().version, 3);
    // Replaced words go to the end, so the iPad item now comes first. The count stays at three and
    // the version rises by one.
    EXPECT_EQ(sourceSet().items.front(), (ScreenshotCopy::Item{"Big screen", std::nullopt, std::nullopt, "ipad"}));
    EXPECT_EQ(sourceSet().items[1].headline, "Plan the month");
    // An unchanged time shows that the files were recognized as the same and not written again.
    EXPECT_EQ(fs::last_write_time(destination() + "/01.png"), before);

    // Importing it all again changes nothing.
    import("iphone", list);
    // With neither words nor images changed, no new version is saved.
    EXPECT_EQ(sourceSet().version, 3);
}

TEST_F(SourceScreenshotTest, SharedWordsMustMatch) {
    ScreenshotCopy copy;
    auto& shared = copy.sets["en-US"];
    shared.locale = "en-US";
    // Items without a canvas apply to all devices, so an import has to agree with them instead of
    // adding its own.
    shared.items = {{"One", std::nullopt, std::nullopt, std::nullopt}, {"Two", "sub", std::nullopt, std::nullopt}};
    shared.author = "Agent";
    shared.version = 4;
    ScreenshotCopy::save(copy, "app1", *store, 5);
    auto list = shotsWith({"One", "Two"});
    list[1].subheadline = "sub";
    import("iphone", list);
    // Matching words are accepted without saving: the version stays at 4, while the captures are
    // still filed.
    EXPECT_EQ(sourceSet().version, 4);
    EXPECT_EQ(visible(destination()).size(), 2u);

    // The second headline differs from the shared "Two", so the whole import is refused although
    // the first one matches.
    EXPECT_EQ(failure("ipad", shotsWith({"One", "Other"})),
              "Unexpected data: The source already has shared headlines for all devices. Match those words or "
              "revise the shared set first.");
    EXPECT_FALSE(fs::exists(destination("ipad")));
    // No folder is left behind for the refused canvas, nor any temporary one beside it.
    EXPECT_EQ(visible(shots() + "/captures/en-US"), std::vector<std::string>{"iphone"});
}

TEST_F(SourceScreenshotTest, AnotherSetInPlaceIsNeverReplaced) {
    const std::string different = "Unexpected data: A different capture set already exists in " + destination() +
                                  ". Choose the matching images or move the existing set before importing.";
    fs::create_directories(destination());
    // Even an empty folder counts as someone else's set, because its count of files doesn't match
    // the one capture.
    EXPECT_EQ(failure("iphone", shotsWith({"A"})), different); // empty
    // Capture 2 sits under the name that capture 1 would get, so only comparing contents can
    // reveal the difference.
    fs::copy_file(capture(2), destination() + "/01.png");
    EXPECT_EQ(failure("iphone", shotsWith({"A"})), different); // other bytes
    EXPECT_EQ(failure("iphone", shotsWith({"A", "B"})), different); // other count
    // Each refusal leaves the words, the device list and the existing file as they were.
    EXPECT_FALSE(store->appSetting("app1", ScreenshotCopy::settingKey));
    EXPECT_EQ(store->appSetting("app1", "screenshotDevices"), "iphone");
    EXPECT_EQ(visible(destination()), std::vector<std::string>{"01.png"});
    EXPECT_EQ(visible(shots() + "/captures/en-US"), std::vector<std::string>{"iphone"});

    // The same bytes under the same order are the same set.
    fs::remove(destination() + "/01.png");
    fs::copy_file(capture(1), destination() + "/01.png");
    // The folder that is already there is accepted as the result, and the words are then stored
    // for it.
    EXPECT_EQ(import("iphone", shotsWith({"A"})), destination());
    EXPECT_EQ(sourceSet().items.size(), 1u);
}

TEST_F(SourceScreenshotTest, WritesNeverGoThroughSymbolicLinks) {
    const std::string elsewhere = temp.file("elsewhere");
    fs::create_directories(elsewhere);
    fs::create_directories(shots() + "/captures/en-US");
    // Here the last folder of the path is itself a link.
    fs::create_directory_symlink(elsewhere, destination());
    EXPECT_TRUE(failure("iphone", shotsWith({"A"})).find("is a symbolic link") != std::string::npos);

    // Removes the link but not the folder it points to. The next case puts the link higher up, at
    // a parent of the destination, which gets its own message.
    fs::remove_all(shots() + "/captures");
    fs::create_directory_symlink(elsewhere, shots() + "/captures");
    EXPECT_TRUE(failure("iphone", shotsWith({"A"})).find("is not a real folder") != std::string::npos);
    // Nothing was written at the far end of either link.
    EXPECT_TRUE(visible(elsewhere).empty());
    EXPECT_FALSE(store->appSetting("app1", ScreenshotCopy::settingKey));
}

TEST_F(SourceScreenshotTest, AFailureAfterTheMoveTakesTheFilesBack) {
    // Makes the database refuse the device list. `SetUp` has already stored that key, so writing
    // it again is an update and fires the trigger.
    raw->exec("CREATE TRIGGER refuse_devices BEFORE UPDATE ON app_settings WHEN NEW.key='screenshotDevices' "
             "BEGIN SELECT RAISE(ABORT, 'devices refused'); END");
    EXPECT_THROW(import("iphone", shotsWith({"A", "B"})), LumoError);
    // The captures that had been moved into place are removed again, so a later attempt isn't
    // refused for finding a set there.
    EXPECT_FALSE(fs::exists(destination()));
    EXPECT_TRUE(visible(shots() + "/captures/en-US").empty());
    // The words aren't kept either, so the failed import leaves no headlines without their images.
    EXPECT_FALSE(store->appSetting("app1", ScreenshotCopy::settingKey));
}

} // namespace
} // namespace lumo
