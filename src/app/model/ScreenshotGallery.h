#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the screenshot folder holds for the gallery, listed on a worker: the listing locales of the
// finished images and of the captures, and every chosen device's images of each.
struct ScreenshotGallery {
    struct Image {
        std::string path;
        long long modified = 0; // milliseconds since 1970
        bool operator==(const Image&) const = default;
    };
    // One kind's images by locale, then by device id, in file name order.
    using Images = std::map<std::string, std::map<std::string, std::vector<Image>>>;

    // How the owner picks among a kind's locales.
    enum class LocaleControl { none, pills, menu };

    std::vector<std::string> finishedLocales;
    std::vector<std::string> capturedLocales;
    Images finished;
    Images captured;

    bool operator==(const ScreenshotGallery&) const = default;

    // Reads the folder (and its "captures" folder): listing-locale folders only, image files only;
    // what can't be read counts as empty.
    static ScreenshotGallery list(const std::string& folder, const std::vector<std::string>& devices);
    // The listing-locale folders and the image files directly in a folder, by name; none when it
    // can't be read. Read the disk: called on a worker.
    static std::vector<std::string> localeFolders(const std::string& folder);
    static std::vector<std::string> imageNames(const std::string& folder);

    // Captures show when there are some and either no finished images or the owner asked for them.
    bool showsCaptures(bool askedForCaptures) const;
    const std::vector<std::string>& locales(bool captures) const {
        return captures ? capturedLocales : finishedLocales;
    }
    // The owner's pick when the kind has it, else the main language, else the first.
    static std::optional<std::string> shownLocale(const std::vector<std::string>& locales,
                                                  const std::optional<std::string>& picked,
                                                  const std::string& main);
    // Nothing for one locale, pills for up to eight, a menu beyond.
    static LocaleControl localeControl(size_t count);
    // The images of one kind, locale and device; empty when there are none.
    const std::vector<Image>& images(bool captures, const std::string& locale,
                                     const std::string& device) const;

    // The main language's finished set to compare with competitors: the images of the first device,
    // in the given order, that has any; none when no device has.
    struct MainSet {
        std::vector<Image> images;
        std::optional<std::string> device;
        bool operator==(const MainSet&) const = default;
    };
    MainSet mainLanguageSet(const std::vector<std::string>& devices, const std::string& mainLocale) const;
};

} // namespace lumo
