/*
 * Answers questions about image files on disk: their times, stamps, pixel sizes and names. The
 * listings build on each other: localeImages() asks imageFiles() for each device folder, and that
 * filters the sorted names from visibleNames(). Nothing is cached, so two calls can differ when
 * files change in between.
 */
#include "screenshots/ScreenshotFiles.h"

#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotPaths.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <sys/stat.h>

namespace lumo {

namespace {

// stat follows symbolic links, so size and time are those of the file a link leads to.
std::optional<struct stat> shotFileStatus(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// Joins both parts into one number: 10 s and 500,000,000 ns give 10.5, which fileStamp() rounds to
// 11.
double shotFileSeconds(const struct timespec& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace

std::optional<ScreenshotFiles::Stamp> ScreenshotFiles::fileStamp(const std::string& path) {
    const auto status = shotFileStatus(path);
    if (!status) return std::nullopt;
    // std::round takes halves away from zero.
    return Stamp{std::round(shotFileSeconds(status->st_mtim)), static_cast<int64_t>(status->st_size)};
}

// A 0 can also be a real time, the start of the epoch. Callers that must tell the two apart use
// readModificationTime().
double ScreenshotFiles::modificationTime(const std::string& path) {
    return readModificationTime(path).value_or(0);
}

std::optional<double> ScreenshotFiles::readModificationTime(const std::string& path) {
    const auto status = shotFileStatus(path);
    if (!status) return std::nullopt;
    return shotFileSeconds(status->st_mtim);
}

std::vector<std::string> ScreenshotFiles::visibleNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) return names;
    // The test on the first character also drops the "." and ".." entries.
    while (const dirent* entry = ::readdir(directory))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(directory);
    // readdir promises no order. The comparison is by character, so "10.png" comes before "2.png",
    // while "02.png" comes before "10.png".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ScreenshotFiles::imageFiles(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& name : visibleNames(folder))
        if (ScreenshotChecker::isImageName(name)) paths.push_back(folder + "/" + name);
    return paths;
}

std::vector<std::string> ScreenshotFiles::localeImages(const std::vector<std::string>& devices,
                                                       const std::string& folder, const std::string& locale) {
    std::vector<std::string> paths;
    const std::string localeFolder = ScreenshotPaths::child(folder, locale);
    // An empty path means child() refused the name. Going on would build a path that no longer
    // starts at folder.
    if (localeFolder.empty()) return paths;
    for (const auto& device : devices) {
        const std::string setFolder = ScreenshotPaths::child(localeFolder, device);
        if (setFolder.empty()) continue;
        auto images = imageFiles(setFolder);
        paths.insert(paths.end(), images.begin(), images.end());
    }
    return paths;
}

std::string ScreenshotFiles::relativePath(const std::string& path, const std::string& folder) {
    const std::string file = ScreenshotPaths::standardized(path);
    const std::string root = ScreenshotPaths::standardized(folder);
    // The closing slash keeps "/a/shots2/01.png" from counting as inside "/a/shots". The root
    // folder already ends in one and must not get a second.
    const std::string prefix = root == "/" ? root : root + "/";
    if (file.size() > prefix.size() && file.starts_with(prefix)) return file.substr(prefix.size());
    return file;
}

std::optional<std::pair<int64_t, int64_t>> ScreenshotFiles::imagePixelSize(const std::string& path) {
    const auto info = ImageHeaders::read(path);
    if (!info) return std::nullopt;
    return std::pair{info->width, info->height};
}

} // namespace lumo
