// A list of 1,600 local screenshot thumbnails: the time from showing it to its first screenful of
// images painted, with an empty image cache each time; and what one thumbnail's decode costs.
#include "BenchApplication.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/ThumbnailDelegate.h"
#include "support/BenchScratch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int thumbnailCount = 1600;
// The items store path and modification time under these two roles. The delegate is given the same
// numbers and firstScreenfulCached reads them back, so all three have to change together.
constexpr int sourceRole = Qt::UserRole + 1;
constexpr int modifiedRole = Qt::UserRole + 2;

// A phone screenshot's size and look: a gradient, a few blocks and a line of text.
QImage screenshot(int variant) {
    QImage image(1290, 2796, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    // 37 shares no factor with 360, so the 40 variants get 40 different top hues: variant 10 gives
    // 370 % 360 = 10, and its bottom hue sits 90 degrees on, at 100.
    fill.setColorAt(0, QColor::fromHsv((variant * 37) % 360, 120, 240));
    fill.setColorAt(1, QColor::fromHsv((variant * 37 + 90) % 360, 160, 120));
    painter.fillRect(image.rect(), fill);
    for (int block = 0; block < 6; ++block)
        painter.fillRect(90, 400 + block * 380, 1110, 300,
                         QColor::fromHsv((variant * 11 + block * 50) % 360, 60, 250));
    painter.setFont(QFont(QStringLiteral("Inter"), 90, QFont::Bold));
    painter.drawText(QRect(60, 120, 1170, 240), Qt::AlignCenter,
                     QStringLiteral("Focus better, %1").arg(variant));
    return image;
}

struct ThumbnailList {
    lumo::bench::ScratchFolder folder{"lumo-thumbnails"};
    QStandardItemModel items;
    QListView view;

    ThumbnailList() {
        // 40 distinct images, each copied to 40 files: every path is read and decoded on its own.
        constexpr int distinct = 40;
        for (int variant = 0; variant < distinct; ++variant)
            screenshot(variant).save(
                QString::fromStdString(folder.file("source-" + std::to_string(variant) + ".png")));
        // The sources must all be written before this loop copies them. Row 41 takes source 1 (41
        // % 40).
        for (int at = 0; at < thumbnailCount; ++at) {
            const QString source =
                QString::fromStdString(folder.file("source-" + std::to_string(at % distinct) + ".png"));
            const QString path = QString::fromStdString(folder.file("shot-" + std::to_string(at) + ".png"));
            QFile::copy(source, path);
            auto* item = new QStandardItem;
            item->setData(path, sourceRole);
            // Read after the copy, because the time is part of what the loader's cache is asked
            // for later.
            item->setData(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modifiedRole);
            item->setSizeHint({120, 260});
            items.appendRow(item);
        }
        view.setViewMode(QListView::IconMode);
        view.setUniformItemSizes(true);
        view.setGridSize({128, 268});
        view.setResizeMode(QListView::Adjust);
        view.resize(1200, 800);
        view.setModel(&items);
    }

    // True once each cell touching the viewport has its image in the loader's cache. A list with
    // no rows counts as ready.
    bool firstScreenfulCached(const lumo::ImageLoader& loader) const {
        const QRect shown = view.viewport()->rect();
        for (int row = 0; row < items.rowCount(); ++row) {
            const QModelIndex index = items.index(row, 0);
            const QRect cell = view.visualRect(index);
            // Cells run row by row downwards, so the first one wholly below the viewport ends the
            // scan. Without the break each check would walk all 1,600 rows.
            if (!cell.intersects(shown)) {
                if (cell.top() > shown.bottom()) break;
                continue;
            }
            // The box size is part of the cache lookup. If it differed from the size the delegate
            // requests, the answer would stay false and firstScreenful would keep waiting. A 120
            // by 260 cell gives 116 by 256.
            const QRect box = cell.adjusted(2, 2, -2, -2);
            if (!loader.cached(
                    {index.data(sourceRole).toString(), box.size(), index.data(modifiedRole).toLongLong()}))
                return false;
        }
        return true;
    }

    // Seconds from showing the list to painting its first screenful of images.
    double firstScreenful() {
        view.hide();
        lumo::ImageLoader loader;
        auto* delegate = new lumo::ThumbnailDelegate(loader, sourceRole, modifiedRole, &view);
        view.setItemDelegate(delegate);
        QElapsedTimer clock;
        clock.start();
        view.show();
        while (!firstScreenfulCached(loader))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(); // the paint that shows them
        // Read before the delegate is taken down, so the teardown is not counted. The result is in
        // seconds, as SetIterationTime expects.
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        // The view does not own its delegate, and the next round installs another. This one was
        // built on the local loader, so it has to be gone before the loader is destroyed on
        // return.
        view.setItemDelegate(nullptr);
        delete delegate;
        return seconds;
    }
};

// The application must exist before the first widget is built. The list is made on the first call
// and then shared, so writing its files stays outside both timed loops.
ThumbnailList& thumbnailList() {
    lumo::bench::ensureApplication();
    static ThumbnailList* list = new ThumbnailList;
    return *list;
}

void FirstScreenfulOf1600Thumbnails(benchmark::State& state) {
    ThumbnailList& list = thumbnailList();
    for (auto _ : state)
        state.SetIterationTime(list.firstScreenful());
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(FirstScreenfulOf1600Thumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);

// One phone screenshot read from its file and decoded at a thumbnail's size, on one thread.
void DecodeOneScreenshotThumbnail(benchmark::State& state) {
    ThumbnailList& list = thumbnailList();
    const QString path = list.items.item(0)->data(sourceRole).toString();
    for (auto _ : state) {
        QImageReader reader(path);
        // The size has to be set before read(). A 1290 by 2796 image fitted into 116 by 256 is
        // limited by its width and comes out at 116 by 251.
        reader.setScaledSize(reader.size().scaled(QSize(116, 256), Qt::KeepAspectRatio));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(DecodeOneScreenshotThumbnail)->Unit(benchmark::kMillisecond);

} // namespace
