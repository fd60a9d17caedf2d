#pragma once

#include <filesystem>
#include <string>

namespace lumo::testing {

// A private temporary folder, removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The whole file as its bytes stand; empty when it can't be read.
std::string fileContents(const std::string& path);

} // namespace lumo::testing
