// Replays saved inputs through the fuzz targets' own entry points, so the ordinary test run keeps
// every seed and every saved finding passing without a fuzzing compiler:
//   lumo_fuzz_replay <target> <file or folder>...
// A folder gives every file under it but hidden ones; a path that isn't there gives nothing (a
// target's findings folder appears with its first finding). An input that breaks the target ends
// the run there, after its name is printed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#define LUMO_FUZZ_TARGET(name) extern "C" int lumoFuzz_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef LUMO_FUZZ_TARGET

namespace {

struct Target {
    std::string_view name;
    int (*run)(const uint8_t* data, size_t size);
};

const Target targets[] = {
#define LUMO_FUZZ_TARGET(name) {#name, lumoFuzz_##name},
#include "FuzzTargets.inc"
#undef LUMO_FUZZ_TARGET
};

std::vector<std::filesystem::path> inputsUnder(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    if (fs::is_regular_file(path)) inputs.push_back(path);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
                inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\n", argv[0]);
        return 2;
    }
    const auto target = std::find_if(std::begin(targets), std::end(targets),
                                     [&](const Target& each) { return each.name == argv[1]; });
    if (target == std::end(targets)) {
        std::fprintf(stderr, "No fuzz target named %s.\n", argv[1]);
        return 2;
    }
    std::size_t replayed = 0;
    for (int i = 2; i < argc; ++i) {
        for (const auto& input : inputsUnder(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            std::fprintf(stderr, "%s\n", input.c_str());
            target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::fprintf(stderr, "Replayed %zu inputs through %s.\n", replayed, argv[1]);
    return replayed > 0 ? 0 : 1;
}
