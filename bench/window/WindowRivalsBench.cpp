// The overview's rivals table with 2,000 keyword rows and five watched rivals: sorting it again by
// another column, as a header click does, in the proxy alone and in the shown table (its row
// layout, the first ten rows shown, and a paint of the visible rows); the card's refresh, with new
// rows from the workers and with the rows it shows already.
#include "BenchApplication.h"
#include "app/ui/overview/RivalsTableModel.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableSortProxy.h"

#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

constexpr int rivalsBenchRowCount = 2000;

std::vector<lumo::Rival> rivalsBenchRivals() {
    std::vector<lumo::Rival> rivals;
    for (int64_t id = 1; id <= 5; ++id)
        rivals.push_back({1000 + id, "Rival " + std::to_string(id)});
    return rivals;
}

std::vector<lumo::Rivals::Row> rivalsBenchRows() {
    std::vector<lumo::Rivals::Row> rows;
    for (int i = 0; i < rivalsBenchRowCount; ++i) {
        lumo::Rivals::Row row;
        row.keyword.term = "keyword " + std::to_string((i * 7919) % rivalsBenchRowCount);
        row.keyword.country = i % 2 ? "us" : "de";
        row.popularity = i % 100;
        if (i % 5) row.mine = 1 + i % 200;
        for (int64_t id = 1; id <= 5; ++id)
            if ((i + id) % 4)
                row.theirs[1000 + id] =
                    (i + id) % 3 ? std::optional<int64_t>(1 + (i * id) % 200) : std::nullopt;
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_RivalsResort2000(benchmark::State& state) {
    lumo::bench::ensureApplication();
    lumo::RivalsTableModel table(rivalsBenchRivals());
    table.setRows(rivalsBenchRows());
    lumo::TableSortProxy proxy;
    proxy.setTable(&table);
    const std::vector<lumo::TableSort> sorts = {
        {"you", false}, {"keyword", true}, {"rival-1003", false}, {"popularity", false}};
    size_t next = 0;
    for (auto _ : state) {
        proxy.setTableSort(sorts[next++ % sorts.size()]);
        benchmark::DoNotOptimize(proxy.index(0, 0));
    }
}
BENCHMARK(BM_RivalsResort2000)->Unit(benchmark::kMillisecond);

const std::vector<lumo::TableSort>& rivalsBenchSorts() {
    static const std::vector<lumo::TableSort> sorts = {
        {"you", false}, {"keyword", true}, {"rival-1003", false}, {"popularity", false}};
    return sorts;
}

void BM_RivalsTableResort2000(benchmark::State& state) {
    lumo::bench::ensureApplication();
    lumo::RivalsTableModel rows(rivalsBenchRivals());
    rows.setRows(rivalsBenchRows());
    lumo::SortableTable table("bench.rivals", {"you", false}, rows);
    table.resize(900, 400);
    table.setShownRows(10);
    table.show();
    QPixmap canvas(table.size());
    size_t next = 0;
    for (auto _ : state) {
        table.proxy().setTableSort(rivalsBenchSorts()[next++ % rivalsBenchSorts().size()]);
        table.setFixedHeight(table.fullHeight());
        table.render(&canvas);
    }
}
BENCHMARK(BM_RivalsTableResort2000)->Unit(benchmark::kMillisecond);

// What the rivals card's refresh does to its table: new rows (a selection) or the same (any other
// change the card hears of), then its first ten rows shown and its height fitted.
void refreshRivalsTable(benchmark::State& state, bool newRows) {
    lumo::bench::ensureApplication();
    lumo::RivalsTableModel rows(rivalsBenchRivals());
    const std::vector<lumo::Rivals::Row> shown = rivalsBenchRows();
    rows.setRows(shown);
    lumo::SortableTable table("bench.rivals.refresh", {"you", false}, rows);
    table.resize(900, 400);
    table.setShownRows(10);
    table.show();
    for (auto _ : state) {
        if (newRows) rows.setRows(shown);
        table.setShownRows(10);
        table.setFixedHeight(table.fullHeight());
    }
}

void BM_RivalsTableNewRows2000(benchmark::State& state) {
    refreshRivalsTable(state, true);
}
BENCHMARK(BM_RivalsTableNewRows2000)->Unit(benchmark::kMillisecond);

void BM_RivalsTableSameRows2000(benchmark::State& state) {
    refreshRivalsTable(state, false);
}
BENCHMARK(BM_RivalsTableSameRows2000)->Unit(benchmark::kMillisecond);

void BM_RivalsTableScroll2000(benchmark::State& state) {
    lumo::bench::ensureApplication();
    lumo::RivalsTableModel rows(rivalsBenchRivals());
    rows.setRows(rivalsBenchRows());
    lumo::SortableTable table("bench.rivals.scroll", {"you", false}, rows);
    table.resize(900, 400);
    table.show();
    QPixmap canvas(table.size());
    int step = 0;
    for (auto _ : state) {
        table.scrollTo(table.proxy().index((step++ * 97) % 2000, 0));
        table.render(&canvas);
    }
}
BENCHMARK(BM_RivalsTableScroll2000)->Unit(benchmark::kMillisecond);

} // namespace
