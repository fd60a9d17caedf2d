// The app text step's draft list with 2,000 drafts of one language: building its rows (texts
// measured, rows laid out) and painting it page by page while it scrolls. Neither reads the store:
// the rows are the kept overview's.
#include "BenchApplication.h"
#include "app/model/apptext/AppTextDraftRows.h"
#include "app/ui/apptext/DraftList.h"
#include "app/ui/apptext/DraftListModel.h"

#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

constexpr int draftCount = 2000;

std::vector<lumo::AppTextDraftRow> draftRows() {
    std::vector<lumo::AppTextDraftRow> rows;
    for (int i = 0; i < draftCount; ++i) {
        lumo::AppTextDraftRow row;
        row.key = "screen." + std::to_string(i) + ".title";
        // Short labels, and every seventh a permission prompt long enough to wrap.
        row.english = i % 7 == 0 ? "We use your location to show the weather where you are right now and to "
                                   "warn you about storms nearby (" +
                                       std::to_string(i) + ")."
                                 : "Save changes " + std::to_string(i);
        row.translation = i % 7 == 0
                              ? "Nous utilisons votre position pour afficher la météo là où vous êtes et "
                                "vous avertir des orages à proximité."
                              : "Enregistrer les modifications " + std::to_string(i);
        row.means = i % 5 == 0 ? "—" : "Save the changes";
        row.faithful = i % 5 != 0;
        if (i % 3 != 0) {
            lumo::Review review;
            review.reviewer = "codex";
            review.verdict = i % 11 == 0 ? "flag" : "ok";
            if (review.verdict == "flag") {
                review.note = "Too formal for a button.";
                row.notes.push_back(*review.note);
            }
            row.reviews.push_back(review);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_DraftList2000Build(benchmark::State& state) {
    lumo::bench::ensureApplication();
    const auto rows = draftRows();
    lumo::DraftListModel model;
    lumo::DraftListView view(model);
    view.resize(1000, lumo::DraftListView::tallest);
    view.show();
    for (auto _ : state) {
        model.setRows(rows);
        view.measure();
        view.doItemsLayout();
        benchmark::DoNotOptimize(view.verticalScrollBar()->maximum());
    }
    state.counters["rows"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_DraftList2000Build)->Unit(benchmark::kMillisecond);

// One page down and its paint, from the top to the end and round again.
void BM_DraftList2000ScrollPage(benchmark::State& state) {
    lumo::bench::ensureApplication();
    const auto rows = draftRows();
    lumo::DraftListModel model;
    lumo::DraftListView view(model);
    view.resize(1000, lumo::DraftListView::tallest);
    view.show();
    model.setRows(rows);
    view.measure();
    view.doItemsLayout();
    QScrollBar& bar = *view.verticalScrollBar();
    QImage page(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar.setValue(bar.value() >= bar.maximum() ? 0 : bar.value() + bar.pageStep());
        view.viewport()->render(&page);
    }
    state.counters["pages"] = static_cast<double>(bar.maximum() / std::max(1, bar.pageStep()));
}
BENCHMARK(BM_DraftList2000ScrollPage)->Unit(benchmark::kMillisecond);

} // namespace
