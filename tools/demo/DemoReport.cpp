/*
 * Watches the model's worker pool and the shared image loader from a repeating timer until both
 * have stayed quiet for a run of ticks, or patience runs out, then writes one text report. The
 * constructor starts the clock and the timer, poll decides when to stop, text reads the window and
 * the model at that moment, and write puts the result at the path. The model and the window are
 * held by reference, so both must outlive the report.
 */
#include "DemoReport.h"

#include "app/model/AppModel.h"
#include "app/model/Step.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/impact/ImpactTileViews.h"
#include "app/ui/window/AppWorkspace.h"
#include "app/ui/window/MainWindow.h"
#include "app/ui/window/RootView.h"

#include <QAccessible>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace lumo::sample {

namespace {

// Half a second with no work running and no image loading.
constexpr int quietTicksToSettle = 5;

const char* stateName(RootView::State state) {
    switch (state) {
    case RootView::State::blank:
        return "blank";
    case RootView::State::gate:
        return "sign-in gate";
    case RootView::State::split:
        return "signed in";
    }
    return "unknown";
}

// A "figure:" line for each tile of the kind on screen, as a screen reader hears it.
template <typename Tile> std::string figures(const QWidget& screen) {
    std::string lines;
    for (Tile* tile : screen.findChildren<Tile*>())
        if (tile->isVisible())
            if (QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(tile))
                lines += "figure: " + spoken->text(QAccessible::Name).toStdString() + "\n";
    return lines;
}

} // namespace

DemoReport::DemoReport(AppModel& model, MainWindow& window, QString path, int patience)
    : model_(model), window_(window), path_(std::move(path)), patience_(patience), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &DemoReport::poll);
    clock_.start();
    timer_->start(100);
}

void DemoReport::poll() {
    const bool quiet = model_.workers().inFlight() == 0 && ImageLoader::shared().idle();
    // One busy tick sets the count back to zero, so work that starts another round of loading
    // delays the report.
    quietTicks_ = quiet ? quietTicks_ + 1 : 0;
    const bool settled = quietTicks_ >= quietTicksToSettle;
    // The patience is in seconds and elapsed() in milliseconds: 90 becomes 90000.
    if (!settled && clock_.elapsed() < patience_ * 1000LL) return;
    // Stopping the timer first keeps the report to a single write.
    timer_->stop();
    write(settled);
}

std::string DemoReport::text(bool settled) const {
    RootView& root = window_.rootView();
    std::string lines = std::string("settled: ") + (settled ? "yes" : "no") + "\n";
    lines += std::string("window: ") + stateName(root.state()) + "\n";
    // Before the split state there is no workspace to read, so the report ends after its first two
    // lines.
    AppWorkspace* workspace = root.state() == RootView::State::split ? root.workspace() : nullptr;
    if (!workspace) return lines;
    lines += "app: " + workspace->app().name + "\n";
    lines += "step: " + std::string(Steps::title(model_.step())) + "\n";
    const QWidget& screen = workspace->screen();
    return lines + figures<StatTile>(screen) + figures<MetricTileView>(screen) +
           figures<RanksTileView>(screen);
}

void DemoReport::write(bool settled) {
    QFile file(path_);
    const QByteArray bytes = QByteArray::fromStdString(text(settled));
    // A short write counts as a failure too. It is only printed, and the window stays open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "Couldn't write the demo's report to %s.\n", qPrintable(path_));
}

} // namespace lumo::sample
