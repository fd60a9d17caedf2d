// Thumbnails kept on disk between runs: found again for the same file, never for a changed one, a
// damaged or planted file ignored, and the folder kept within its cap.
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/ThumbnailDiskCache.h"
#include "fakes/TempFolder.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumo::testing {
namespace {

namespace fs = std::filesystem;

// Tests the thumbnail cache both through ImageLoader and directly, on real files in a temporary
// folder. Colours tell where a picture came from: in the loader test the image file is red and the
// thumbnail planted for it green, so green means the cache answered and red means the file was
// decoded. The helpers build solid images, derive keys from a file's size and modification time,
// and set file times by hand, so that neither a key change nor the order of use depends on how
// fast the test runs.
QImage diskCacheFilled(QSize size, QColor color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// 300 by 600 has the same 1:2 shape as the 50 by 100 thumbnail asked for later, so scaling keeps
// that exact size. A failed ASSERT here leaves only this helper; the calling test goes on.
void diskCacheWritePNG(const QString& path, QColor color) {
    ASSERT_TRUE(diskCacheFilled({300, 600}, color).save(path, "PNG"));
}

// The key the loader derives from a file on disk for a thumbnail shown at `shown`.
ThumbnailDiskCache::Key diskCacheKeyOf(const QString& path, QSize shown) {
    struct stat info {};
    ::stat(path.toUtf8().constData(), &info);
    // Seconds and nanoseconds are joined into one count: 1'000'000 s and 5 ns give
    // 1'000'000'000'000'005. Two writes within the same second can therefore still give different
    // keys.
    return {path, static_cast<qint64>(info.st_size),
            qint64{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec, shown};
}

// A made-up key for tests that use the cache directly; no file has to exist at its path.
ThumbnailDiskCache::Key diskCacheKey(const std::string& name) {
    return {QString::fromStdString("/shots/" + name), 1000, 5, {20, 40}};
}

// Sets the access and the modification time alike. With AT_SYMLINK_NOFOLLOW a link would get the
// times itself, not the file it points to.
void diskCacheSetUsed(const fs::path& file, std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QColor diskCacheLoad(ImageLoader& loader, const QString& path, QSize shown) {
    std::optional<ImageLoader::Loaded> answer;
    QObject context;
    loader.load({path, shown, 0}, &context, [&](const ImageLoader::Loaded& loaded) { answer = loaded; });
    // The answer comes through a callback, so events are processed until it arrives. A timeout or
    // an unreadable image returns an invalid colour, which equals none of the expected ones and so
    // fails the caller's check.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }) || !answer->readable()) return {};
    return answer->image.pixelColor(answer->image.rect().center());
}

TEST(ThumbnailDiskCache, TheLoaderReadsAKeptThumbnailInsteadOfDecodingUntilTheFileChanges) {
    TempFolder temp;
    const QString shot = QString::fromStdString(temp.file("shot.png"));
    const QString folder = QString::fromStdString(temp.file("cache/Thumbnails"));
    const QSize shown(50, 100);
    diskCacheWritePNG(shot, Qt::red);

    // A thumbnail kept under the file's own key stands in for the file: green, where the file is red.
    ThumbnailDiskCache(folder, 1 << 20).write(diskCacheKeyOf(shot, shown), diskCacheFilled(shown, Qt::green));
    ImageLoader loader;
    loader.setDiskCache(folder);
    EXPECT_EQ(diskCacheLoad(loader, shot, shown), QColor(Qt::green));
    struct stat info {};
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is private";

    // Any change to the file, or another shown size, is a new key: the file is decoded and kept.
    ThumbnailDiskCache::Key before;
    // The functions capture before by reference, so they see the key that the loop below stores
    // just ahead of calling them.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"modified", [&] { diskCacheSetUsed(shot.toStdString(), 1'000'000); }},
        {"longer, same time",
         [&] {
             // Appending changes the size and also the modification time. Splitting the old
             // nanoseconds back into seconds and rest and restoring them leaves the size as the
             // only difference in the key.
             std::ofstream(shot.toStdString(), std::ios::app) << "trailing bytes";
             const timespec same = {static_cast<std::time_t>(before.modifiedNanoseconds / 1'000'000'000),
                                    static_cast<long>(before.modifiedNanoseconds % 1'000'000'000)};
             const timespec times[2] = {same, same};
             ASSERT_EQ(::utimensat(AT_FDCWD, shot.toUtf8().constData(), times, 0), 0);
         }},
    };
    for (const auto& [change, apply] : changes) {
        diskCacheWritePNG(shot, Qt::red);
        before = diskCacheKeyOf(shot, shown);
        // Green is planted under the key from before the change, so a loader that still used the
        // old key would show green instead of red.
        ThumbnailDiskCache(folder, 1 << 20).write(before, diskCacheFilled(shown, Qt::green));
        apply();
        ImageLoader fresh;
        fresh.setDiskCache(folder);
        EXPECT_EQ(diskCacheLoad(fresh, shot, shown), QColor(Qt::red)) << change;
        // The key is taken again after the change, and the loader is still alive, so the new
        // thumbnail has to be on disk soon after the answer, not just at shutdown.
        const auto kept = ThumbnailDiskCache(folder, 1 << 20).read(diskCacheKeyOf(shot, shown));
        ASSERT_TRUE(kept) << change << ": the decoded thumbnail is kept";
        EXPECT_EQ(kept->size(), QSize(50, 100)) << change;
    }
    ImageLoader other;
    other.setDiskCache(folder);
    EXPECT_EQ(diskCacheLoad(other, shot, {40, 80}), QColor(Qt::red)) << "another shown size";
}

TEST(ThumbnailDiskCache, ADamagedOrForeignFileIsIgnoredAndWrittenAgain) {
    TempFolder temp;
    const QString folder = QString::fromStdString(temp.file("Thumbnails"));
    const auto key = diskCacheKey("a.png");
    const fs::path file = fs::path(folder.toStdString()) / ThumbnailDiskCache::fileName(key).toStdString();
    const auto kept = [&](const QImage& image) {
        ThumbnailDiskCache cache(folder, 1 << 20);
        cache.write(key, image);
        // file_size throws if the file is missing, so this also proves that the write produced a
        // file under the expected name.
        return fs::file_size(file);
    };
    const std::vector<std::pair<std::string, std::function<void()>>> damages = {
        {"empty", [&] { fs::resize_file(file, 0); }},
        {"truncated", [&] { fs::resize_file(file, fs::file_size(file) - 7); }},
        {"longer", [&] { std::ofstream(file, std::ios::app) << 'x'; }},
        {"a pixel changed",
         [&] {
             // Opening for both reading and writing keeps the contents. One byte is overwritten in
             // place and the length stays the same, so a check of the size alone would miss it.
             std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
             bytes.seekp(-5, std::ios::end);
             bytes.put('\x7f');
         }},
        {"another key's thumbnail",
         [&] {
             // The moved file is undamaged and its image has the same size; only the key it was
             // written for differs from the name it now has.
             const auto otherKey = diskCacheKey("b.png");
             ThumbnailDiskCache(folder, 1 << 20).write(otherKey, diskCacheFilled({20, 40}, Qt::blue));
             fs::rename(file.parent_path() / ThumbnailDiskCache::fileName(otherKey).toStdString(), file);
         }},
    };
    for (const auto& [damage, apply] : damages) {
        // Each round starts from a good file, so the damages don't add up.
        kept(diskCacheFilled({20, 40}, Qt::green));
        apply();
        ThumbnailDiskCache cache(folder, 1 << 20);
        EXPECT_FALSE(cache.read(key)) << damage;
        cache.write(key, diskCacheFilled({20, 40}, Qt::green));
        const auto again = cache.read(key);
        ASSERT_TRUE(again) << damage;
        EXPECT_EQ(again->pixelColor(5, 5), QColor(Qt::green)) << damage;
    }
}

TEST(ThumbnailDiskCache, LinksAreNeverFollowed) {
    TempFolder temp;
    const auto key = diskCacheKey("a.png");
    const QString elsewhere = QString::fromStdString(temp.file("elsewhere"));
    // The link's target is a valid thumbnail for the very key read below. If the link were
    // followed the read would succeed, so a miss shows that it was refused.
    ThumbnailDiskCache(elsewhere, 1 << 20).write(key, diskCacheFilled({20, 40}, Qt::green));
    const fs::path planted =
        fs::path(elsewhere.toStdString()) / ThumbnailDiskCache::fileName(key).toStdString();
    const auto plantedSize = fs::file_size(planted);

    // A link in place of a thumbnail is neither read nor written through: it is replaced.
    const QString folder = QString::fromStdString(temp.file("Thumbnails"));
    ThumbnailDiskCache cache(folder, 1 << 20);
    // Nothing has been written here yet, but the folder has to exist by now, since create_symlink
    // throws without it.
    EXPECT_FALSE(cache.read(diskCacheKey("other.png")));
    const fs::path file = fs::path(folder.toStdString()) / ThumbnailDiskCache::fileName(key).toStdString();
    fs::create_symlink(planted, file);
    EXPECT_FALSE(cache.read(key));
    // This image has a quarter of the planted one's pixels, so that writing through the link would
    // show in the target's size.
    cache.write(key, diskCacheFilled({10, 20}, Qt::blue));
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(fs::file_size(planted), plantedSize);
    EXPECT_EQ(cache.read(key)->pixelColor(1, 1), QColor(Qt::blue));

    // A link in place of the folder makes the cache keep nothing.
    const QString linkedFolder = QString::fromStdString(temp.file("linked"));
    fs::create_directory_symlink(elsewhere.toStdString(), linkedFolder.toStdString());
    ThumbnailDiskCache linked(linkedFolder, 1 << 20);
    EXPECT_FALSE(linked.read(key));
    linked.write(diskCacheKey("new.png"), diskCacheFilled({20, 40}, Qt::red));
    // The one entry is the planted thumbnail; a write through the linked folder would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.toStdString()), fs::directory_iterator()), 1);
}

TEST(ThumbnailDiskCache, PastItsCapTheLeastRecentlyUsedThumbnailsGo) {
    TempFolder temp;
    const QString folder = QString::fromStdString(temp.file("Thumbnails"));
    const fs::path dir = folder.toStdString();
    const QImage image = diskCacheFilled({20, 40}, Qt::green);
    const auto pathOf = [&](const std::string& name) {
        return dir / ThumbnailDiskCache::fileName(diskCacheKey(name)).toStdString();
    };
    // Measures what one thumbnail takes on disk, so the cap can be set in files. The probe is then
    // removed so that it doesn't count towards the cap.
    ThumbnailDiskCache(folder, 1 << 20).write(diskCacheKey("probe"), image);
    const auto each = static_cast<qint64>(fs::file_size(pathOf("probe")));
    fs::remove(pathOf("probe"));

    // With files of 1000 bytes the cap is 3500: three fit, and a fourth makes 4000 and forces a
    // trim.
    ThumbnailDiskCache cache(folder, each * 7 / 2); // room for three and a half
    std::time_t when = 1'000'000;
    for (const std::string name : {"a", "b", "c"}) {
        cache.write(diskCacheKey(name), image);
        // The times 1'000'010, 1'000'020 and 1'000'030 lie far in the past, so the order a, b, c
        // is fixed and whatever is used from now on is newer.
        diskCacheSetUsed(pathOf(name), when += 10);
    }
    ASSERT_TRUE(cache.read(diskCacheKey("a"))); // used now: the newest
    cache.write(diskCacheKey("d"), image);

    std::vector<std::string> left;
    for (const std::string name : {"a", "b", "c", "d"})
        if (fs::exists(pathOf(name))) left.push_back(name);
    // Reading a made b the oldest. Dropping b alone would already meet the cap, with three files
    // left, yet c has to go too: a trim goes on below the cap instead of stopping at it.
    EXPECT_EQ(left, (std::vector<std::string>{"a", "d"}));

    // Thumbnails too large to be worth a file stay in memory only.
    const QImage large = diskCacheFilled({1200, 1200}, Qt::red);
    // 1200 by 1200 pixels at 4 bytes are 5'760'000 bytes. If the limit is ever raised past that,
    // the test stops here and needs a larger image.
    ASSERT_GT(large.sizeInBytes(), ThumbnailDiskCache::largestThumbnailBytes);
    cache.write(diskCacheKey("large"), large);
    EXPECT_FALSE(fs::exists(pathOf("large")));
}

} // namespace
} // namespace lumo::testing
