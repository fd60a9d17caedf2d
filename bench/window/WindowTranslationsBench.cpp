// Writing 2,000 reviewed translations from the window into a string catalog of 15,000 keys in 30
// languages (about 75 MB, made by ../shared/bench/make-catalog.py): the model's whole operation,
// from the snapshot reads through the locked write and its verification to removing the written
// drafts and reloading them. Each round starts from a fresh copy of the catalog, the drafts stored
// anew and the catalog loaded into the model; only the write is timed.
#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/StringCatalog.h"
#include "platform/InMemorySecretStore.h"
#include "store/LumoStore.h"
#include "support/BenchScratch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace translations_bench {

namespace fs = std::filesystem;

constexpr int draftCount = 2'000;
const std::string sharedBench = lumo::bench::sharedBenchFolder();

// Runs the event loop until no worker job is in flight, then once more for events still queued
// when the count reached zero. Call it after each step that may start background work, before
// reading the model.
void settle(lumo::AppModel& model) {
    while (model.workers().inFlight() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// The first keys of the catalog as French drafts that passed review, with their snapshots.
void storeDrafts(lumo::LumoStore& store, const std::string& catalog) {
    const auto shown = lumo::StringCatalog::open(catalog);
    std::vector<lumo::StringDraft> drafts;
    for (int i = 0; i < draftCount; ++i) {
        const std::string& key = shown->entries()[static_cast<size_t>(i)].key;
        drafts.push_back({"fr", key, "Traduit " + std::to_string(i), "Translated", "claude"});
    }
    // One transaction holds the drafts, their snapshots and their reviews, so they are stored
    // together instead of in thousands of separate commits.
    store.transaction([&] {
        store.saveStringDrafts("t", "fr", drafts);
        for (const lumo::StringDraft& draft : drafts) {
            // The snapshot is built from the catalog's French entry as it stands now, so the
            // catalog must already be the fresh copy and must have a French entry for each key
            // used.
            const auto snapshot =
                lumo::AppTextDraftSource::make(*shown, *shown->entry(draft.key, "fr"), draft);
            store.setAppSetting("t", lumo::AppTextDraftSource::settingKey("fr", draft.key),
                                snapshot.encoded(), 0);
            store.saveReview({"t", lumo::Review::stringSubject("fr", draft.key), "codex", "ok", std::nullopt,
                              std::nullopt, 0});
        }
    });
}

void WriteTwoThousandTranslationsIntoTheLargeCatalog(benchmark::State& state) {
    // QCoreApplication keeps references to argc and argv, so they are static and last as long as
    // it does.
    static int argc = 1;
    static char name[] = "WindowTranslationsBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    lumo::bench::ScratchFolder folder("lumo-translations-bench");
    setenv("XDG_CACHE_HOME", folder.file("cache").c_str(), 1);
    if (std::system(("python3 '" + sharedBench + "/make-catalog.py' '" + folder.path() + "'").c_str()) != 0) {
        state.SkipWithError("python3 could not make the catalog");
        return;
    }
    const std::string pristine = folder.file("Pristine.xcstrings");
    const std::string catalog = folder.file("Localizable.xcstrings");
    // The generated catalog becomes the master copy. Nothing exists at the catalog path again
    // until the first round copies it there.
    fs::rename(catalog, pristine);

    QSettings settings(QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat);
    lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
    // These replacements must come before the services are moved into the model. They keep the
    // run's database, secrets and developer folder apart from the user's own.
    services.databasePath = folder.file("Lumo.sqlite");
    services.secrets = std::make_shared<lumo::InMemorySecretStore>();
    services.developerFolder = folder.file("Developer");
    auto model = std::make_unique<lumo::AppModel>(std::move(services));
    lumo::LumoStore& store = model->store();
    lumo::TrackedApp app;
    app.id = "t";
    app.name = "Translated";
    store.saveApp(app);
    store.setAppSetting("t", "stringCatalog", catalog, 0);
    // The app and its setting went straight into the store, so the model has to reload before the
    // app can be selected.
    model->reloadApps();
    settle(*model);
    model->setSelectedAppID("t");
    settle(*model);

    for (auto _ : state) {
        // The order matters: the copy undoes the last round's write, the drafts take their
        // snapshots from that copy, and only then does the model load both.
        fs::copy_file(pristine, catalog, fs::copy_options::overwrite_existing);
        storeDrafts(store, catalog);
        model->appText().loadStringCatalog();
        settle(*model);
        // A round with fewer passed drafts would time a smaller write, so the benchmark stops
        // instead of reporting it.
        if (model->appText().passedStringDrafts().size() != draftCount) {
            state.SkipWithError("the drafts did not pass review");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        model->appText().writeTranslations();
        // The clock stops only after the workers are idle, so the figure covers background work as
        // well as the call itself.
        settle(*model);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        // A complete write leaves no drafts and no problems. If either remains, the run ends with
        // the model's message, or an empty one if it has none.
        if (!model->appText().stringDrafts().empty() || !model->appText().stringWriteProblems().empty()) {
            state.SkipWithError(("not every draft was written: " + model->message().value_or("")).c_str());
            return;
        }
    }
    state.counters["load"] = lumo::bench::loadAverage();
    // The model goes before the settings and folder it was built on. On the early returns, reverse
    // order of declaration does the same.
    model.reset();
}
BENCHMARK(WriteTwoThousandTranslationsIntoTheLargeCatalog)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace translations_bench
