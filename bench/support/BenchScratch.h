#pragma once

#include <filesystem>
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

// The one-minute load average, reported beside figures taken on a shared machine.
double loadAverage();

} // namespace lumo::bench
