#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumo::bench {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The folder of the peers and generated inputs every checkout shares (LUMO_SHARED_DIR's bench).
std::string sharedBenchFolder();

// The String Catalog of ../shared/bench/make-catalog.py (15,000 keys in 30 languages, about 75 MB)
// made in the folder, which also becomes the cache folder that holds the catalog locks; none when
// python3 fails.
std::optional<std::string> generatedCatalog(const ScratchFolder& folder);

// The one-minute load average, reported beside figures taken on a shared machine.
double loadAverage();

} // namespace lumo::bench
