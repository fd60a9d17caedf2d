// Discovering and fingerprinting an Xcode project of 1,000 and 5,000 source files with 40 languages
// (finding it by bundle identifier, reading its regions, listing and hashing its sources), and
// reading an XLIFF export of 5,000 and 20,000 units with their keys, reading an export folder of four
// such languages into a project's tables, setting a translation of every unit of one document and
// writing it out, as a project write does for one language, and merging the String Catalog an import
// rewrote back into the one it replaced. The two sizes of each show that none grows faster than its
// input. The load average is reported with the figures.
#include "apptext/ProjectFinder.h"
#include "apptext/CatalogSnapshot.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XLIFF.h"
#include "support/XcodeProjectGenerator.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <map>

namespace xcode_project_bench {

namespace fs = std::filesystem;

void BM_DiscoverAndFingerprintProject(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-xcode-bench");
    const std::string project = lumo::bench::writeXcodeProject(folder.path(), static_cast<int>(state.range(0)), 40);
    std::size_t files = 0;
    for (auto _ : state) {
        const auto found = lumo::ProjectFinder::projectForBundleID("com.example.app", {folder.path()}, 5);
        const auto regions = lumo::ProjectFinder::knownRegions(*found);
        const std::string fingerprint = lumo::ProjectFinder::sourceFingerprint(project);
        benchmark::DoNotOptimize(fingerprint);
        files = regions.size();
    }
    state.counters["languages"] = static_cast<double>(files);
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_DiscoverAndFingerprintProject)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadXLIFF(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-xcode-bench");
    const std::string path = folder.path() + "/de.xliff";
    std::ofstream(path, std::ios::binary) << lumo::bench::xliffWithUnits(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const lumo::XLIFF document = lumo::XLIFF::read(path);
        std::size_t keyBytes = 0;
        for (const auto& unit : document.units)
            keyBytes += lumo::XLIFF::unitKey(unit, document.primaryFile).size();
        benchmark::DoNotOptimize(keyBytes);
    }
    state.counters["units_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ReadXLIFF)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ReadProjectExport(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-xcode-bench");
    const std::string units = lumo::bench::xliffWithUnits(static_cast<int>(state.range(0)));
    for (const std::string language : {"de", "fr", "pt", "pt-BR"}) {
        const std::string contents = folder.path() + "/" + language + ".xcloc/Localized Contents";
        fs::create_directories(contents);
        std::ofstream(contents + "/" + language + ".xliff", std::ios::binary) << units;
    }
    for (auto _ : state) {
        const auto strings = lumo::ProjectStrings::fromExport(folder.path() + "/App.xcodeproj", "app", folder.path());
        benchmark::DoNotOptimize(strings->languages().size());
    }
    state.counters["units_per_s"] =
        benchmark::Counter(4.0 * static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ReadProjectExport)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_TranslateEveryUnitOfXLIFF(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-xcode-bench");
    const std::string path = folder.path() + "/de.xliff";
    std::ofstream(path, std::ios::binary) << lumo::bench::xliffWithUnits(static_cast<int>(state.range(0)));
    std::map<std::string, std::string> texts;
    for (const auto& unit : lumo::XLIFF::read(path).units)
        texts[unit.id] = "\u00dcbersetzt: " + unit.source;
    for (auto _ : state) {
        lumo::XLIFF document = lumo::XLIFF::read(path);
        lumo::ProjectStrings::applyTranslations(texts, document);
        lumo::XLIFF::write(folder.path() + "/written.xliff", *document.doc);
    }
    state.counters["units_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_TranslateEveryUnitOfXLIFF)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A catalog of `keys` English texts; with `language`, each also holds a translation into it.
std::string catalogWithKeys(int keys, const std::string& language) {
    std::string text = "{\n  \"sourceLanguage\" : \"en\",\n  \"strings\" : {\n";
    for (int key = 0; key < keys; ++key) {
        const std::string name = "Key " + std::to_string(key);
        text += "    \"" + name + "\" : {\n      \"localizations\" : {\n";
        if (!language.empty())
            text += "        \"" + language + "\" : { \"stringUnit\" : { \"state\" : \"translated\", \"value\" : \"" +
                    name + " übersetzt\" } },\n";
        text += "        \"en\" : { \"stringUnit\" : { \"state\" : \"translated\", \"value\" : \"" + name +
                "\" } }\n      }\n    }" + (key + 1 < keys ? ",\n" : "\n");
    }
    return text + "  }\n}\n";
}

void BM_MergeImportedCatalog(benchmark::State& state) {
    const lumo::bench::ScratchFolder folder("lumo-xcode-bench");
    const std::string path = folder.path() + "/Localizable.xcstrings";
    const int keys = static_cast<int>(state.range(0));
    const lumo::CatalogSnapshot before{{path, catalogWithKeys(keys, "")}};
    const std::string imported = catalogWithKeys(keys, "de");
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << imported;
        state.ResumeTiming();
        lumo::ProjectStrings::mergeImportedCatalogs("de", before, folder.path());
    }
    state.counters["keys_per_s"] =
        benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_MergeImportedCatalog)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace xcode_project_bench
