/*
 * Provides scratch folders that live as long as their object, a catalog generated by a Python
 * script, and the machine's load. The folders follow temp_directory_path, so they land under
 * TMPDIR when it is set.
 */
#include "BenchScratch.h"

#include <cstdlib>
#include <fstream>
#include <random>

namespace lumo::bench {

ScratchFolder::ScratchFolder(const std::string& prefix)
    : path_(std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string sharedBenchFolder() { return LUMO_SHARED_BENCH; }

std::optional<std::string> generatedCatalog(const ScratchFolder& folder) {
    setenv("XDG_CACHE_HOME", folder.file("cache").c_str(), 1);
    const std::string script = sharedBenchFolder() + "/make-catalog.py";
    if (std::system(("python3 '" + script + "' '" + folder.file("") + "'").c_str()) != 0) return std::nullopt;
    return folder.file("Localizable.xcstrings");
}

double loadAverage() {
    std::ifstream file("/proc/loadavg");
    // Stays 0 when the file can't be read.
    double load = 0;
    file >> load;
    return load;
}

} // namespace lumo::bench
