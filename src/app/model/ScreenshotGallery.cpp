/*
 * Lists a folder's finished images and captures once, then answers from that result what the
 * gallery shows. `list` walks both kinds the same way: locale folders first, then the given
 * devices' folders in each. The queries on the finished value read only its lists and maps, not
 * the disk. A locale can be listed yet have no images in the map.
 */
#include "app/model/ScreenshotGallery.h"

#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotFlow.h"
#include "store/Catalog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace lumo {

namespace {

// The error_code forms keep a missing folder from throwing: the iterator then equals its end and
// the list is empty. An error midway ends the walk with the names read so far.
std::vector<std::string> galleryEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    // A directory iterator gives entries in no set order, so sorting is what keeps two listings of
    // the same folder equal.
    std::sort(names.begin(), names.end());
    return names;
}

long long galleryModified(const std::filesystem::path& file) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return 0;
    // The file clock's epoch is up to the implementation, so the time moves to the system clock
    // before it is counted from 1970. A time that can't be read gives 0 and the image stays
    // listed.
    const auto system = std::chrono::file_clock::to_sys(time);
    return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

void galleryListKind(const std::filesystem::path& base, const std::vector<std::string>& devices,
                     std::vector<std::string>& locales, ScreenshotGallery::Images& images) {
    for (const std::string& name : ScreenshotGallery::localeFolders(base.string())) {
        // Added before any image is looked for, so a locale whose device folders are empty still
        // counts in `showsCaptures` and `shownLocale`.
        locales.push_back(name);
        for (const std::string& device : devices) {
            const std::filesystem::path folder = base / name / device;
            std::vector<ScreenshotGallery::Image> found;
            for (const std::string& file : ScreenshotGallery::imageNames(folder.string()))
                found.push_back({(folder / file).string(), galleryModified(folder / file)});
            // Only a device with images gets an entry; `images` reads a missing one as empty.
            if (!found.empty()) images[name][device] = std::move(found);
        }
    }
}

} // namespace

std::vector<std::string> ScreenshotGallery::localeFolders(const std::string& folder) {
    std::vector<std::string> names = galleryEntries(folder);
    std::erase_if(names, [](const std::string& name) { return !Catalog::locale(name); });
    return names;
}

std::vector<std::string> ScreenshotGallery::imageNames(const std::string& folder) {
    std::vector<std::string> names = galleryEntries(folder);
    std::erase_if(names, [](const std::string& name) { return !ScreenshotChecker::isImageName(name); });
    return names;
}

ScreenshotGallery ScreenshotGallery::list(const std::string& folder,
                                          const std::vector<std::string>& devices) {
    ScreenshotGallery gallery;
    galleryListKind(folder, devices, gallery.finishedLocales, gallery.finished);
    galleryListKind(ScreenshotFlow::capturesFolder(folder), devices, gallery.capturedLocales,
                    gallery.captured);
    return gallery;
}

bool ScreenshotGallery::showsCaptures(bool askedForCaptures) const {
    // The owner's wish decides only when both kinds have locales. Without captures the answer is
    // false even when asked for.
    return !capturedLocales.empty() && (finishedLocales.empty() || askedForCaptures);
}

std::optional<std::string> ScreenshotGallery::shownLocale(const std::vector<std::string>& locales,
                                                          const std::optional<std::string>& picked,
                                                          const std::string& main) {
    const auto has = [&](const std::string& locale) {
        return std::find(locales.begin(), locales.end(), locale) != locales.end();
    };
    // The pick is checked against this kind's list, as a locale chosen among finished images may
    // have no captures. With "de" picked, "en-US" as main and only "fr-FR" and "it" listed, the
    // result is "fr-FR".
    if (picked && has(*picked)) return picked;
    if (has(main)) return main;
    if (locales.empty()) return std::nullopt;
    return locales.front();
}

ScreenshotGallery::LocaleControl ScreenshotGallery::localeControl(size_t count) {
    if (count < 2) return LocaleControl::none;
    return count <= 8 ? LocaleControl::pills : LocaleControl::menu;
}

const std::vector<ScreenshotGallery::Image>&
ScreenshotGallery::images(bool captures, const std::string& locale, const std::string& device) const {
    // Static because a reference is returned: a local list would be gone by the time the caller
    // reads it.
    static const std::vector<Image> none;
    const Images& kind = captures ? captured : finished;
    const auto byLocale = kind.find(locale);
    if (byLocale == kind.end()) return none;
    const auto byDevice = byLocale->second.find(device);
    return byDevice == byLocale->second.end() ? none : byDevice->second;
}

ScreenshotGallery::MainSet ScreenshotGallery::mainLanguageSet(const std::vector<std::string>& devices,
                                                              const std::string& mainLocale) const {
    for (const std::string& device : devices) {
        // Finished images only. The order of `devices` is the preference: if the first has none,
        // the second's set is taken along with its id.
        const auto& found = images(false, mainLocale, device);
        if (!found.empty()) return {found, device};
    }
    return {};
}

} // namespace lumo
