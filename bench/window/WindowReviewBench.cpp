// The review step's figures on the sample store's busiest app (2,000 keywords in 40 countries, an
// analysis of its latest release): working out the review's and the impact summary's data (on a
// worker), the longest stall of the GUI thread while both screens take in newer numbers, a metric
// switch repainted, opening a country's keyword plan, and sorting the visibility card's country
// table of 175 countries shown whole, its new-language rows sized to their cells.
#include "BenchApplication.h"
#include "SampleStore.h"
#include "StatePictures.h"
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelStaging.h"
#include "app/model/PortfolioModel.h"
#include "app/model/impact/ImpactSummary.h"
#include "app/model/review/ReviewData.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/impact/ImpactHero.h"
#include "app/ui/review/CountryGridView.h"
#include "app/ui/review/CountryPlanSheet.h"
#include "app/ui/review/ReviewScreen.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableSortProxy.h"
#include "app/ui/visibility/CountryTable.h"
#include "impact/VisibilityImpact.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using ReviewClock = std::chrono::steady_clock;

double reviewMillisecondsSince(ReviewClock::time_point start) {
    return std::chrono::duration<double, std::milli>(ReviewClock::now() - start).count();
}

struct ReviewBenchModel {
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;
    lumo::TrackedApp app;
    lumo::Release release;

    ReviewBenchModel() {
        const std::string path = home.filePath("Lumo.sqlite").toStdString();
        lumo::sample::writeSampleStore(path, static_cast<double>(std::time(nullptr) / 3600 * 3600));
        lumo::AppModel::Services services = lumo::statepictures::offlineServices(settings, path);
        model = std::make_unique<lumo::AppModel>(std::move(services));
        model->start();
        settle();
        model->setSelectedAppID(lumo::sample::busiestApp);
        settle();
        for (const auto& candidate : model->portfolio().apps())
            if (candidate.id == lumo::sample::busiestApp) app = candidate;
        if (const auto cycle = model->selectedCycle(); cycle && cycle->lastRelease)
            release = *cycle->lastRelease;
    }

    void settle() {
        int quiet = 0;
        while (quiet < 3) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            quiet = model->workers().inFlight() > 0 ? 0 : quiet + 1;
        }
    }

    lumo::ReviewData reviewData() const {
        return lumo::ReviewData::of(
            {release, model->keywords().statuses(), model->schedule().now(), model->impact().visibility(), false, false, false},
            app.name);
    }
};

// The longest time the event loop went without running a 1 ms timer.
class ReviewStallWatch : public QObject {
public:
    ReviewStallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            longest_ = std::max(longest_, reviewMillisecondsSince(last_));
            last_ = ReviewClock::now();
        });
    }
    void start() {
        longest_ = 0;
        last_ = ReviewClock::now();
        timer_.start();
    }
    double stop() {
        timer_.stop();
        return std::max(longest_, reviewMillisecondsSince(last_));
    }

private:
    QTimer timer_;
    ReviewClock::time_point last_;
    double longest_ = 0;
};

ReviewBenchModel& reviewBenchModel() {
    lumo::bench::ensureApplication();
    static ReviewBenchModel* model = new ReviewBenchModel;
    return *model;
}

// Rank moves, one row per country and the shared fall, from the model's fields.
void WorkOutTheReviewData(benchmark::State& state) {
    ReviewBenchModel& bench = reviewBenchModel();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = bench.reviewData().rows.size();
    state.counters["countries"] = static_cast<double>(rows);
    state.counters["keywords"] = static_cast<double>(bench.model->keywords().statuses().size());
}
BENCHMARK(WorkOutTheReviewData)->Unit(benchmark::kMillisecond);

// The impact summary's headline, tiles, sparkline and movers.
void WorkOutTheImpactSummary(benchmark::State& state) {
    ReviewBenchModel& bench = reviewBenchModel();
    for (auto _ : state) {
        const auto summary = lumo::ImpactSummary::of(
            {bench.release, bench.model->keywords().statuses(), bench.model->schedule().now(), bench.model->keywords().trend(),
             bench.model->impact().visibility(), bench.model->impact().impact(), false, bench.model->impact().visibilityError()},
            bench.app.name);
        benchmark::DoNotOptimize(summary.tiles.size());
    }
}
BENCHMARK(WorkOutTheImpactSummary)->Unit(benchmark::kMillisecond);

// Newer numbers arriving while the review step and the impact summary are on screen: the longest
// stall of the GUI thread until both show them (their data is worked out on a worker).
void TakeInNewerNumbers(benchmark::State& state) {
    ReviewBenchModel& bench = reviewBenchModel();
    if (!bench.model->impact().visibility()) {
        state.SkipWithError("the busiest app has no analysis");
        return;
    }
    lumo::ReviewScreen screen(*bench.model, bench.app);
    screen.resize(1400, 3000);
    screen.show();
    lumo::ImpactHero hero(bench.model->impact(), bench.app, bench.release);
    hero.resize(1200, 500);
    hero.show();
    bench.settle();
    const lumo::VisibilityImpact first = *bench.model->impact().visibility();
    lumo::VisibilityImpact second = first;
    second.after.impressions += 1;
    ReviewStallWatch stalls;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        stalls.start();
        lumo::ModelStaging(*bench.model).setVisibility(flip ? second : first);
        bench.settle();
        state.SetIterationTime(stalls.stop() / 1000);
    }
}
BENCHMARK(TakeInNewerNumbers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One switch of the metric that colours the tiles, until the grid is repainted.
void SwitchTheReviewMetric(benchmark::State& state) {
    ReviewBenchModel& bench = reviewBenchModel();
    lumo::ReviewScreen screen(*bench.model, bench.app);
    screen.resize(1400, 3000);
    screen.show();
    bench.settle();
    int metric = 0;
    for (auto _ : state) {
        metric = (metric + 1) % 4;
        const ReviewClock::time_point start = ReviewClock::now();
        screen.summary().metricPicker().segment(metric).click();
        screen.summary().grid().repaint();
        state.SetIterationTime(reviewMillisecondsSince(start) / 1000);
    }
    state.counters["tiles"] = static_cast<double>(screen.summary().grid().tiles().size());
}
BENCHMARK(SwitchTheReviewMetric)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Opening a country's keyword plan until it is painted (its evidence is read on a worker after).
void OpenTheCountryPlan(benchmark::State& state) {
    ReviewBenchModel& bench = reviewBenchModel();
    const lumo::ReviewData data = bench.reviewData();
    if (data.rows.empty()) {
        state.SkipWithError("the busiest app has no review rows");
        return;
    }
    QWidget window;
    window.resize(1200, 800);
    window.show();
    for (auto _ : state) {
        const ReviewClock::time_point start = ReviewClock::now();
        auto* sheet =
            new lumo::CountryPlanSheet(window, *bench.model, bench.app, data.rows.front(), data.visibility);
        sheet->present();
        sheet->repaint();
        state.SetIterationTime(reviewMillisecondsSince(start) / 1000);
        sheet->close();
        bench.settle();
    }
}
BENCHMARK(OpenTheCountryPlan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

lumo::VisibilityImpact countryTableBenchAnalysis() {
    lumo::VisibilityImpact analysis;
    for (int i = 0; i < 175; ++i) {
        lumo::CountryVisibility country;
        country.territory = std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26);
        country.newLanguage = i % 5 == 0;
        country.before.impressions = (i * 37) % 400;
        country.after.impressions = (i * 53) % 500;
        country.before.pageViews = country.after.pageViews = i % 40;
        country.discoveryBefore = country.discoveryAfter = country.discoveryComparable = true;
        analysis.countries.push_back(std::move(country));
    }
    return analysis;
}

void SortTheCountryTable(benchmark::State& state) {
    lumo::bench::ensureApplication();
    lumo::TableSort::remembered().erase("visibility.countries");
    lumo::CountryTable table;
    table.resize(760, 600);
    table.show(countryTableBenchAnalysis());
    table.showAllButton().click();
    const std::vector<lumo::TableSort> sorts = {
        {"country", true}, {"seenChange", false}, {"views", false}, {"seen", false}};
    size_t next = 0;
    for (auto _ : state) {
        table.table().proxy().setTableSort(sorts[next++ % sorts.size()]);
        benchmark::DoNotOptimize(table.table().fullHeight());
    }
    lumo::TableSort::remembered().erase("visibility.countries");
}
BENCHMARK(SortTheCountryTable)->Unit(benchmark::kMillisecond);

} // namespace
