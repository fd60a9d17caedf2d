/*
 * Checks the records that tie a judgement about screenshots to the exact state of the image files.
 * ScreenshotFiles supplies sorted image lists, relative paths and stamps made of modification time
 * and size. CaptureCheck stores problems per stamped file, and StyleApproval stores the approved
 * files with their times in the app's settings. Both stop applying once a file changes, so the
 * tests set modification times explicitly instead of waiting for the clock.
 */
#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "screenshots/CaptureCheck.h"
#include "screenshots/ScreenshotFlow.h"
#include "screenshots/StyleApproval.h"
#include "store/StoreFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace lumo {
namespace {

namespace fs = std::filesystem;

void touch(const std::string& path, double seconds, const std::string& content = "x") {
    // The temporary stream closes at the end of this statement. The time must be set after that,
    // because writing would change it again.
    std::ofstream(path) << content;
    const auto whole = static_cast<time_t>(seconds);
    const timespec times[2] = {{whole, static_cast<long>((seconds - whole) * 1e9)},
                               {whole, static_cast<long>((seconds - whole) * 1e9)}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(ScreenshotFiles, StampsListsAndRelativePaths) {
    testing::TempFolder temp;
    const std::string folder = temp.path().string();
    touch(folder + "/half.png", 1'700'000'000.5);
    touch(folder + "/below.png", 1'700'000'000.499);
    // Stamps round to the nearest second: .5 goes up to 1'700'000'001 and .499 goes down. The 1 is
    // the size in bytes of the default content. modificationTime keeps the fraction.
    EXPECT_EQ(ScreenshotFiles::fileStamp(folder + "/half.png"), (ScreenshotFiles::Stamp{1'700'000'001, 1}));
    EXPECT_EQ(ScreenshotFiles::fileStamp(folder + "/below.png")->modified, 1'700'000'000);
    EXPECT_NEAR(ScreenshotFiles::modificationTime(folder + "/half.png"), 1'700'000'000.5, 1e-6);
    EXPECT_FALSE(ScreenshotFiles::fileStamp(folder + "/none.png"));
    // A missing file has no stamp, but its modification time reads as 0, so 0 cannot be told from
    // a file dated at the epoch.
    EXPECT_EQ(ScreenshotFiles::modificationTime(folder + "/none.png"), 0);

    fs::create_directories(folder + "/set");
    for (const char* name : {"b.PNG", "a.jpeg", "notes.txt", "c.gif", ".hidden.png"})
        touch(folder + "/set/" + name, 1);
    // Extensions match in either case, the result is sorted by path, and the hidden file is
    // skipped despite its .png ending.
    EXPECT_EQ(ScreenshotFiles::imageFiles(folder + "/set"),
              (std::vector<std::string>{folder + "/set/a.jpeg", folder + "/set/b.PNG"}));
    EXPECT_TRUE(ScreenshotFiles::imageFiles(folder + "/none").empty());
    EXPECT_TRUE(ScreenshotFiles::localeImages({"iphone"}, folder, "../x").empty());
    // None of these paths exist, so the dots are resolved in the text alone. A path outside the
    // folder comes back unchanged.
    EXPECT_EQ(ScreenshotFiles::relativePath("/s/./de-DE/iphone/../iphone/01.png", "/s/"),
              "de-DE/iphone/01.png");
    EXPECT_EQ(ScreenshotFiles::relativePath("/other/01.png", "/s"), "/other/01.png");
    EXPECT_EQ(ScreenshotFlow::capturesFolder("/s"), "/s/captures");
}

TEST(CaptureCheck, RecordsMatchOnlyUnchangedFilesAndSaveSafely) {
    testing::TempFolder temp;
    const std::string folder = temp.path().string();
    fs::create_directories(folder + "/de-DE/iphone");
    const std::string first = folder + "/de-DE/iphone/01.png";
    const std::string second = folder + "/de-DE/iphone/02.png";
    touch(first, 100);
    touch(second, 100);
    const auto stamp = ScreenshotFiles::fileStamp(first);
    CaptureCheck record;
    // The extra "./" is intended: the record must still match the plain path that the image
    // listing gives.
    record.entries.push_back(
        {folder + "/de-DE/./iphone/01.png", stamp->modified, stamp->size, {}, std::nullopt});
    record.entries.push_back(
        {second, stamp->modified, stamp->size, {"Headline cut off.", "Too small."}, "de"});
    CaptureCheck::save(record, folder, CaptureCheck::reviewFile);
    const std::string text = testing::fileContents(folder + "/review.json");
    // The first "language" after 01.png is already the one of the second entry, so an entry
    // without a language is written without the key.
    EXPECT_EQ(text.find("\"language\"", text.find("01.png")), text.find("\"language\": \"de\""));
    EXPECT_EQ(CaptureCheck::load(folder, "review.json"), record);

    std::map<std::string, int64_t> expected{{"de-DE/iphone", 2}};
    // 01.png is recorded without problems and raises no issue, while the problems of 02.png are
    // joined into one line. fr-FR has no expected count and no images, and is still reported as 0
    // of 0.
    EXPECT_EQ(finishedImageIssues({"de-DE", "fr-FR"}, {"iphone"}, folder, expected, record),
              (FinishedImageIssues{{"fr-FR/iphone: 0 of 0 images"},
                                   {"de-DE/iphone/02.png: Headline cut off. Too small."}}));
    touch(first, 101); // saved again, same bytes
    // Without a record, both images count as not reviewed, including the untouched 02.png.
    EXPECT_EQ(finishedImageIssues({"de-DE"}, {"iphone"}, folder, {}, std::nullopt).imageIssues,
              (std::vector<std::string>{"de-DE/iphone/01.png: not reviewed since it last changed",
                                        "de-DE/iphone/02.png: not reviewed since it last changed"}));
    // The size is still 1, but the time is now 101 instead of the recorded 100, and both must
    // agree for a match.
    EXPECT_EQ(record.match(first, ScreenshotFiles::fileStamp(first)), nullptr);

    // The entry has no size, and without one the whole file is refused rather than just that
    // entry.
    std::ofstream(folder + "/bad.json") << R"({"entries":[{"file":"a","modified":1,"problems":[]}]})";
    EXPECT_FALSE(CaptureCheck::load(folder, "bad.json"));
    EXPECT_THROW(CaptureCheck::save(record, folder, "../review.json"), LumoError);
    // The link points to a file that does not exist. Saving must neither follow it nor create its
    // target.
    fs::create_symlink(folder + "/elsewhere.json", folder + "/linked.json");
    EXPECT_THROW(CaptureCheck::save(record, folder, "linked.json"), LumoError);
    EXPECT_FALSE(fs::exists(folder + "/elsewhere.json"));
}

TEST(CaptureCheck, ConcurrentUpdatesLoseNothing) {
    testing::TempFolder temp;
    const std::string folder = temp.path().string();
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([&, writer] {
            for (int i = 0; i < 10; ++i)
                CaptureCheck::update(folder, CaptureCheck::checkFile, [&](std::optional<CaptureCheck> old) {
                    CaptureCheck next = old.value_or(CaptureCheck{});
                    next.entries.push_back(
                        {std::to_string(writer) + "/" + std::to_string(i), 0, 0, {}, std::nullopt});
                    return next;
                });
        });
    // The threads hold references to locals of this test, so they must end before it does, and
    // before the count is read.
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(CaptureCheck::load(folder, CaptureCheck::checkFile)->entries.size(), 40u);
}

class StyleApprovalTest : public testing::StoreFixture {};

TEST_F(StyleApprovalTest, CurrentOnlyForTheSameFilesAndTimes) {
    const std::string folder = temp.path().string() + "/shots";
    fs::create_directories(folder + "/en-US/iphone");
    std::vector<std::string> images;
    for (int i = 1; i <= 5; ++i) {
        images.push_back(folder + "/en-US/iphone/0" + std::to_string(i) + ".png");
        touch(images.back(), 1'700'000'000.123456 + i);
    }
    // The fractions are there for the round trip below. The files must compare equal after
    // loading, whereas the approval time comes back cut to whole seconds: 500.9 becomes 500, not
    // 501.
    const auto approval = StyleApproval::make("en-US", images, folder, 1'700'000'500.9);
    EXPECT_EQ(approval.state(images, folder), StyleApproval::State::current);
    // An approval of no images is never current, even when compared with the same empty list.
    EXPECT_EQ(StyleApproval::make("en-US", {}, folder, 1).state({}, folder), StyleApproval::State::changed);

    addApp("app");
    approval.save("app", *store, 1);
    const auto loaded = StyleApproval::load("app", *store);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->files, approval.files);
    EXPECT_EQ(loaded->approvedAt, 1'700'000'500);
    EXPECT_EQ(loaded->state(images, folder), StyleApproval::State::current);

    auto more = images;
    // The five approved files are unchanged here; one additional image is enough to end the
    // approval.
    more.push_back(folder + "/en-US/iphone/06.png");
    touch(more.back(), 1);
    EXPECT_EQ(approval.state(more, folder), StyleApproval::State::changed);
    // This comes last among the state checks because it makes the approval outdated for the
    // original list too.
    touch(images[0], 1'800'000'000);
    EXPECT_EQ(approval.state(images, folder), StyleApproval::State::changed);

    // The second text is valid JSON with a locale and a time but no files, so it loads as no
    // approval.
    for (const char* bad : {"not json", R"({"locale":"en-US","approvedAt":"2023-11-14T22:13:20Z"})"}) {
        store->setAppSetting("app", StyleApproval::key, std::string(bad), 2);
        EXPECT_FALSE(StyleApproval::load("app", *store)) << bad;
    }
}

} // namespace
} // namespace lumo
