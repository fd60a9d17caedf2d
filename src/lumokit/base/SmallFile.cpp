#include "base/SmallFile.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace lumo {

namespace {

constexpr off_t largestFile = 1 << 20;

} // namespace

std::optional<std::string> readSmallFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestFile)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

} // namespace lumo
