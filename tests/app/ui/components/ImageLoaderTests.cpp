// Thumbnails and screenshots read off the GUI thread, kept, and painted from the cache.
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/ThumbnailDelegate.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/TempFolder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace lumo::testing {
namespace {

// Roles above Qt::UserRole are free for an application's own data, so these can't clash with the
// ones the view uses itself.
constexpr int sourceRole = Qt::UserRole + 1;
constexpr int modifiedRole = Qt::UserRole + 2;

// PNG keeps colours exactly, so a test can compare a decoded pixel with the colour given here.
QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A failed assertion leaves only this function; the calling test goes on. The file is flushed and
// closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// In milliseconds, the unit a Request carries. It is also called for a path that doesn't exist,
// and the same path then has to give the same value each time for the cache lookup to match.
qint64 modifiedOf(const QString& path) {
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// Counts decodes and remembers whether any ran on the GUI thread.
struct DecodeWatch {
    // Atomic because the loader's threads write them while the test reads them.
    std::atomic<int> decodes{0};
    std::atomic<bool> onGUIThread{false};
    // Has to be constructed on the GUI thread, as the current thread is captured here as the one
    // to compare with. The callback keeps a pointer to this object, so it can't be moved.
    explicit DecodeWatch(ImageLoader& loader) {
        loader.setDecodeWatch([this, gui = QThread::currentThread()] {
            ++decodes;
            if (QThread::currentThread() == gui) onGUIThread = true;
        });
    }
};

TEST(ImageLoader, ThumbnailsDecodeOffTheGUIThreadAndTheSecondPaintUsesTheCache) {
    TempFolder temp;
    const QString shot = QString::fromStdString(temp.file("shot.png"));
    const QString broken = QString::fromStdString(temp.file("broken.png"));
    writeFile(shot, pngBytes({400, 800}, Qt::red));
    writeFile(broken, "not an image at all");
    ImageLoader loader;
    DecodeWatch watch(loader);

    QStandardItemModel items;
    // One good file, one that isn't an image and one that doesn't exist: all three have to end up
    // as cache entries.
    for (const QString& path : {shot, broken, QString::fromStdString(temp.file("missing.png"))}) {
        auto* item = new QStandardItem;
        item->setData(path, sourceRole);
        item->setData(modifiedOf(path), modifiedRole);
        items.appendRow(item);
    }
    QListView view;
    view.setViewMode(QListView::IconMode);
    // Three cells of 104 take 312 of the 400 pixels of width, so all the rows are in sight and the
    // first paint asks for every image.
    view.setGridSize({104, 204});
    view.setUniformItemSizes(true);
    view.resize(400, 260);
    view.setModel(&items);
    view.setItemDelegate(new ThumbnailDelegate(loader, sourceRole, modifiedRole, &view));
    for (int row = 0; row < items.rowCount(); ++row)
        items.item(row)->setSizeHint({100, 200});

    view.show(); // the first paint asks for the images and paints placeholders
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect first = view.visualRect(items.index(0, 0));
    // The two pixels taken off each side match the delegate's margin: an item of 100 by 200 gives
    // 96 by 196. The size is part of the request, so one pixel of difference would miss the cache.
    const QSize shown = first.adjusted(2, 2, -2, -2).size();
    const auto requestOf = [&](const QString& path) {
        return ImageLoader::Request{path, shown, modifiedOf(path)};
    };
    // Failed files count here too, since cached() answers for them with an unreadable entry.
    // Without that the wait would run out.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < items.rowCount(); ++row)
            if (!loader.cached(requestOf(items.item(row)->data(sourceRole).toString()))) return false;
        return true;
    }));
    // Grabbing the viewport forces another paint, now with every image in the cache.
    const QImage painted = view.viewport()->grab().toImage();
    EXPECT_EQ(watch.decodes.load(), 3) << "the second paint reads nothing";
    EXPECT_FALSE(watch.onGUIThread.load());
    EXPECT_EQ(painted.pixelColor(first.center()), QColor(Qt::red));

    // Decoded at the size shown, and the unreadable files are kept as such (the list went on).
    const auto thumbnail = loader.cached(requestOf(shot));
    ASSERT_TRUE(thumbnail && thumbnail->readable());
    // The source is twice as high as wide, so in a space of 96 by 196 the width decides and the
    // image becomes 96 by 192.
    EXPECT_EQ(thumbnail->image.size(), QSize(400, 800).scaled(shown, Qt::KeepAspectRatio));
    const auto unreadable = loader.cached(requestOf(broken));
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(unreadable->readable());

    // A file changed since is another image.
    loader.request({shot, shown, modifiedOf(shot) + 1000});
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.decodes.load() == 4; }));
}

TEST(ImageLoader, RemoteScreenshotsComeFromHttpsOnceWithinTheByteCap) {
    FakeHTTPServer host;
    host.on("GET", "/shot.png",
            FakeResponse{200, {{"Content-Type", "image/png"}}, pngBytes({60, 120}, Qt::blue).toStdString()});
    // Twice the cap of 2048 set below, so it is refused for its length before its content could
    // matter.
    host.on("GET", "/large.png", FakeResponse{200, {}, std::string(4096, 'x')});
    ImageLoader::Limits limits;
    // The fake server speaks plain http on this machine, which the default limits refuse.
    limits.loopbackHTTP = true;
    limits.downloadBytes = 2048;
    ImageLoader loader(limits);
    const QString shot = QString::fromStdString(host.baseURL() + "/shot.png");

    std::vector<ImageLoader::Loaded> answers;
    QObject context;
    // All three ask before the event loop runs again, so the later two find the first download
    // still under way. The empty size asks for the image at its own size, 60 by 120.
    for (int view = 0; view < 3; ++view)
        loader.load({shot, {}, 0}, &context,
                    [&](const ImageLoader::Loaded& loaded) { answers.push_back(loaded); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3; }));
    for (const auto& answer : answers)
        EXPECT_EQ(answer.image.size(), QSize(60, 120));
    EXPECT_EQ(host.requests().size(), 1u) << "one download for every view that waits";

    // Starts true, so the wait below ends only when the callback has run and reported an
    // unreadable image.
    bool large = true;
    loader.load({QString::fromStdString(host.baseURL() + "/large.png"), {}, 0}, &context,
                [&](const ImageLoader::Loaded& loaded) { large = loaded.readable(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !large; })) << "over the byte cap";

    // Only https leaves the machine; the loopback allowance is the tests' alone.
    ImageLoader strict;
    int fetches = 0;
    // Stands in for the network: it counts what gets past the address check and fetches nothing.
    strict.setFetch([&](const std::string&, const ImageLoader::Limits&) -> std::optional<std::string> {
        ++fetches;
        return std::nullopt;
    });
    for (const char* refused :
         {"http://example.com/a.png", "ftp://example.com/a.png", "javascript:1", "relative.png"}) {
        EXPECT_FALSE(strict.fetchable(QString::fromLatin1(refused))) << refused;
        // Asked for all the same, because request() has to refuse by itself and not rely on
        // callers checking fetchable() first.
        strict.request({QString::fromLatin1(refused), {}, 0});
    }
    // The loader above accepted this very address, so the refusal comes from the default limits
    // and not from the address's form.
    EXPECT_FALSE(strict.fetchable(shot));
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches, 0);
}

} // namespace
} // namespace lumo::testing
