// The window's two long lists with 500 apps: building the sidebar's rows and the all-apps table's
// rows, and sorting the table again by another column.
#include "app/model/allapps/AllAppsTable.h"
#include "app/model/sidebar/SidebarRows.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int listApps = 500;

// Every value is computed from the index, without random numbers, so each run measures the same
// table.
lumo::AllAppsTable listTable() {
    lumo::AllAppsTable table;
    for (int i = 0; i < listApps; ++i) {
        lumo::TrackedApp app;
        app.id = "app" + std::to_string(i);
        // 7919 and 500 share no factor, so each number from 0 to 499 appears once but out of order
        // (app 1 gets 419, app 2 gets 338), which gives a sort by name real work.
        app.name = "App " + std::to_string((i * 7919) % listApps) + ": Planner for Teams";
        app.countries.assign(static_cast<size_t>(1 + i % 9), "us");
        app.iconURL = "https://cdn.example.com/" + app.id + ".png";
        table.apps.push_back(app);
        lumo::Cycle cycle;
        cycle.stage = static_cast<lumo::Cycle::Stage>(i % 7);
        cycle.week = 1 + i % 4;
        // Hours after a fixed time, scattered and without repeats: app 1 is due after 571 hours,
        // app 2 after 142.
        cycle.nextCheck = 1.7e9 + (i * 3571 % 1000) * 3600.0;
        cycle.lastCheck = 1.7e9 - 86400;
        cycle.summary = "Waiting for ranks to settle after the update.";
        if (i % 13 == 0) cycle.question = "Did version 2.1 go live?";
        table.cycles[app.id] = cycle;
        table.appStats[app.id] = {20 + i % 30, i % 10, i % 5, i % 3};
        // Every fourth app has no score, so sorting by score also meets apps without one.
        if (i % 4 != 0) table.appScores[app.id] = (i * 37) % 101;
        if (i % 3 == 0) table.lumoWork[app.id] = lumo::LumoWork{i % 4, 0, i % 2, std::nullopt};
        lumo::ReleaseImpact impact;
        impact.version = "2.1";
        impact.days = 14;
        impact.countries = {{"us", 40 + i % 50, 30 + i % 70, 0, 0, std::nullopt}};
        table.appImpacts[app.id] = impact;
    }
    table.appsFilter = lumo::AppsFilter::all;
    return table;
}

void BM_SidebarRows500(benchmark::State& state) {
    const lumo::AllAppsTable table = listTable();
    std::vector<lumo::VantorProducts::Product> products;
    for (int i = 0; i < listApps; ++i) {
        lumo::VantorProducts::Product product;
        product.id = "p" + std::to_string(i);
        product.slug = "slug-" + std::to_string(i);
        product.name = "Workspace App " + std::to_string(i);
        product.isStarred = i % 17 == 0;
        // Only even products are linked to an app, which leaves 250 linked pairs, 250 products
        // without an app and 250 apps without a product.
        if (i % 2 == 0) product.appStore = lumo::VantorProducts::Product::AppStore{"app" + std::to_string(i)};
        products.push_back(product);
    }
    std::map<std::string, int> downloads;
    // Counts run from 0 to 39 and repeat, so 12 or 13 apps share each one and ordering by
    // downloads meets many ties.
    for (int i = 0; i < listApps; ++i)
        downloads["app" + std::to_string(i)] = i % 40;
    for (auto _ : state) {
        // The order is worked out again in every iteration, so the time covers both ordering the
        // entries and building the rows.
        const auto entries = lumo::SidebarOrder::entries(table.apps, products, downloads);
        benchmark::DoNotOptimize(lumo::SidebarRows::build(table.apps, entries, ""));
    }
}
BENCHMARK(BM_SidebarRows500)->Unit(benchmark::kMillisecond);

void BM_AllAppsRows500(benchmark::State& state) {
    const lumo::AllAppsTable table = listTable();
    const auto widths = lumo::AllAppsWidths::fit(true, true, 1200);
    for (auto _ : state) {
        std::vector<lumo::AllAppsRow> rows;
        // Asked once for the whole table, not once per row. The time includes the sort as well as
        // the rows.
        const bool rankColumns = table.showsRankColumns();
        for (const lumo::TrackedApp& app : table.sortedApps(lumo::AllAppsTable::defaultSort()))
            rows.push_back(table.row(app, widths, rankColumns));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AllAppsRows500)->Unit(benchmark::kMillisecond);

// Each iteration sorts by the next of the four columns, so the reported time is a mean over them,
// not the cost of one column.
void BM_AllAppsResort500(benchmark::State& state) {
    const lumo::AllAppsTable table = listTable();
    const std::vector<lumo::TableSort> sorts = {
        {"score", false}, {"stage", true}, {"app", true}, {"downloads", false}};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.sortedApps(sorts[next]));
        next = (next + 1) % sorts.size();
    }
}
BENCHMARK(BM_AllAppsResort500)->Unit(benchmark::kMillisecond);

} // namespace
