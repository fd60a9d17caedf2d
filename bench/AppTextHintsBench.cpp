// The source text hints over a generated SwiftUI project of 500 files holding 50,000 string literals
// in all, in the shapes the scan judges (display calls, bindings, computed String properties,
// String enums, localized calls, comments). The load average is reported with the figure.
#include "apptext/AppTextHints.h"

#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>

namespace app_text_hints_bench {

namespace fs = std::filesystem;

// Generates a throwaway SwiftUI project on disk and times the source text scan over it.
// HintsProject writes all its files in the constructor and deletes the tree in the destructor, so
// the benchmark builds it ahead of the timing loop and the disk writes stay out of the figure. The
// scan gets the path of an empty App.xcodeproj folder, with the Swift sources beside it under
// App/Sources.
class HintsProject {
public:
    HintsProject(int files, int literalsPerFile) {
        folder_ = fs::temp_directory_path() / ("lumo-hints-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_ / "App" / "App.xcodeproj");
        for (int file = 0; file < files; ++file) {
            const fs::path path = folder_ / "App" / "Sources" / ("Group" + std::to_string(file / 50)) /
                                  ("Screen" + std::to_string(file) + ".swift");
            fs::create_directories(path.parent_path());
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a scan can read it.
            std::ofstream(path, std::ios::binary) << swiftFile(file, literalsPerFile);
        }
    }
    ~HintsProject() { fs::remove_all(folder_); }
    std::string project() const { return (folder_ / "App" / "App.xcodeproj").string(); }

private:
    // Two literals in the header, then blocks of ten literals (the commented one is not a literal),
    // then single ones up to the count.
    static std::string swiftFile(int file, int literals) {
        const std::string n = std::to_string(file);
        // The enum and the subtitle property carry the file's number in their names. Their
        // literals reach the screen only by reference: Text(subtitle) in each block and rawValue
        // in the closing ForEach.
        std::string text = "import SwiftUI\n\nenum Mode" + n + ": String, CaseIterable {\n    case daily = \"Daily " +
                           n + "\"\n}\n\nstruct Screen" + n + ": View {\n    let title: String\n    var subtitle" + n +
                           ": String { \"Subtitle of screen\" }\n    var body: some View {\n        VStack {\n";
        int left = literals - 2;
        // With 100 literals per file, 98 are left after the header: nine blocks take 90 and the
        // loop below adds 8 single ones. Changing a block means keeping its count at ten, or the
        // totals drift.
        for (int i = 0; left >= 10; i += 10, left -= 10) {
            const std::string k = std::to_string(i);
            text += "            Text(\"Plain key " + k + "\")\n"
                    "            Text(verbatim: \"Verbatim phrase " + k + "\")\n"
                    "            Text(String(localized: \"Localized " + k + "\", comment: \"A comment\"))\n"
                    "            // Text(verbatim: \"Commented " + k + "\")\n"
                    "            Text(amount + \" today \\(k)\")\n"
                    "            Label(\"Label " + k + "\", systemImage: \"star\")\n"
                    "            Link(\"Help\", destination: URL(string: \"https://example.com/" + k + "\")!)\n"
                    "            Text(subtitle" + n + ")\n"
                    "            Text(verbatim: \"Second " + k + "\")\n";
        }
        for (; left > 0; --left)
            text += "            Text(\"Extra " + std::to_string(left) + "\")\n";
        text += "            ForEach(Mode" + n + ".allCases, id: \\.self) { Text($0.rawValue) }\n        }\n    }\n}\n";
        return text;
    }

    fs::path folder_;
};

void BM_ScanSourceHints(benchmark::State& state) {
    const int files = 500;
    // Integer division: 50,000 over 500 files gives 100 each. The argument should stay a multiple
    // of 500, because the rate below counts the whole argument.
    const int literalsPerFile = static_cast<int>(state.range(0)) / files;
    const HintsProject project(files, literalsPerFile);
    std::size_t examples = 0;
    for (auto _ : state) {
        const auto check = lumo::AppTextHints::scan(project.project());
        examples = check.examples.size();
        benchmark::DoNotOptimize(check);
    }
    state.counters["examples"] = static_cast<double>(examples);
    state.counters["literals_per_s"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ScanSourceHints)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace app_text_hints_bench
