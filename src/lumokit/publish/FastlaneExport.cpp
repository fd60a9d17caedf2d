/*
 * Turns App Store listing texts and finished screenshots into a folder tree, and clears out what
 * an earlier export left where the current data no longer fills it. textsByLocale lays the drafts
 * over the live texts, and its result has the shape writeMetadata takes, which writes or removes
 * one file per field. copyScreenshots goes from locale folder to device folder and swaps a
 * device's old numbered copies for the current images. Both writing paths share the folder
 * helpers, which refuse links below the export folder, and the write helper, which turns system
 * errors into sentences. Nothing is remembered between calls, so a failed export can simply be run
 * again.
 */
#include "publish/FastlaneExport.h"

#include "apptext/FileBytes.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "screenshots/ScreenshotDevice.h"
#include "store/Catalog.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lumo {

namespace fs = std::filesystem;

namespace {

// Screenshots far larger than any App Store screenshot are not copied.
constexpr std::size_t fastlaneScreenshotByteLimit = 64 * 1024 * 1024;

// Ties a file name, without its ".txt", to the ListingText member it holds, so that merging,
// writing and removing can loop over fields instead of naming each one.
struct FastlaneMetadataFile {
    const char* name;
    std::optional<std::string> ListingText::*field;
};

// textsByLocale and writeMetadata both run over this table. A field added here is merged, written
// and removed with no further change; a field left out would be dropped from the drafts and get no
// file.
constexpr FastlaneMetadataFile fastlaneMetadataFiles[] = {
    {"name", &ListingText::name},
    {"subtitle", &ListingText::subtitle},
    {"keywords", &ListingText::keywords},
    {"promotional_text", &ListingText::promotionalText},
    {"description", &ListingText::description},
    {"release_notes", &ListingText::whatsNew},
};

// Absent and empty count as the same. An empty draft field therefore doesn't blank a live text,
// and an empty merged field has its file removed rather than written empty.
bool hasFieldText(const std::optional<std::string>& value) { return value && !value->empty(); }

// A file-system failure of the export as a sentence: the path first, what went wrong, then what to
// do; never the file-system library's own words.
[[noreturn]] void exportFailure(const fs::path& path, const std::string& problem, const std::error_code& code) {
    throw std::runtime_error(path.string() + ": " + problem + " (" + code.message() +
                             "). Pick another export folder, or make this one writable, then export again.");
}

// The name becomes a folder name in the export, so both writeMetadata and copyScreenshots ask this
// before they build an export path from it.
bool isExportLocale(const std::string& name) { return Catalog::locale(name).has_value(); }

// Looks at the entry itself, not at what a link points to, so a link to a folder gives false. The
// error is dropped on purpose: a path whose status can't be read is not a directory either.
bool isPlainExportFolder(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

// `folder`/`name`, a plain folder: made when missing; a link or a file in its place stops the export.
fs::path plainExportFolder(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    std::error_code error;
    // A link keeps its own type here and so ends in the error below even when it points to a
    // folder. Following it could put files outside the export folder.
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::not_found) {
        // create_directory also returns false when the folder already exists, for example because
        // it appeared after the status check. Only false together with an error code is a failure.
        if (!fs::create_directory(path, error) && error) exportFailure(path, "can't create this folder", error);
    } else if (type != fs::file_type::directory) {
        throw LumoError::badData(path.string() +
                                 " is not a plain folder. Remove it or pick another export folder, then export again.");
    }
    return path;
}

// The export folder's subfolder for one locale, or none when it does not exist yet.
std::optional<fs::path> existingExportLocaleFolder(const fs::path& exportFolder, const char* kind,
                                             const std::string& locale) {
    std::error_code error;
    const fs::path path = exportFolder / kind / locale;
    // Missing parents count as not found too, so a first export gets none here and creates
    // nothing.
    if (fs::symlink_status(path, error).type() == fs::file_type::not_found) return std::nullopt;
    // The status above follows a link at the `kind` level, because it looks at the last path
    // component alone. Going through both levels again catches such a link.
    return plainExportFolder(plainExportFolder(exportFolder, kind), locale);
}

// The export folder itself is created with its parents when missing and may be reached through a
// link; the plain-folder rule starts at the two levels below it.
fs::path exportLocaleFolder(const fs::path& exportFolder, const char* kind, const std::string& locale) {
    std::error_code error;
    if (!fs::create_directories(exportFolder, error) && error)
        exportFailure(exportFolder, "can't create this folder", error);
    return plainExportFolder(plainExportFolder(exportFolder, kind), locale);
}

// Removes a file of an earlier export; a link is removed itself, never what it points to.
void removeStaleExportFile(const fs::path& path) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    // A missing path or a folder of that name is left alone. If the file vanishes between the
    // check and the removal, remove returns false without an error, which is fine.
    if ((type == fs::file_type::regular || type == fs::file_type::symlink) && !fs::remove(path, error) && error)
        exportFailure(path, "can't remove this file of an earlier export", error);
}

// Compares whole path strings instead of path components. With "/" as separator, "fr-CA/name.txt"
// comes before "fr/name.txt", because "-" sorts below "/".
std::vector<fs::path> exportPathsSorted(std::vector<fs::path> paths) {
    std::sort(paths.begin(), paths.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return paths;
}

// "NN_<device>_" at the start of a name: two or more digits, the device id and an underscore.
bool isNumberedScreenshotCopy(const std::string& name, const std::string& device) {
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    if (digits < 2) return false;
    // The closing underscore keeps apart devices whose ids begin alike: for device "pad",
    // "01_pad_a.png" matches but "01_padmini_a.png" doesn't. A name that ends early just compares
    // unequal.
    const std::string rest = "_" + device + "_";
    return name.compare(digits, rest.size(), rest) == 0;
}

// The PNG files of a device folder in the file browser's order; none when the folder is missing,
// unreadable or a link.
std::optional<std::vector<std::string>> devicePNGNames(const fs::path& folder) {
    // None and an empty list mean different things to exportDeviceScreenshots: none leaves the
    // earlier copies alone, an empty list has them removed.
    if (!isPlainExportFolder(folder)) return std::nullopt;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || Text::lowercased(entry.path().extension().string()) != ".png") continue;
        // The type is that of the entry itself, so a link to an image and a folder named like one
        // are both left out.
        if (entry.symlink_status(error).type() == fs::file_type::regular) names.push_back(name);
    }
    // This order decides the numbers in the copies' names, and so the order in which the
    // screenshots appear.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Text::localizedStandardCompare(a, b) < 0;
    });
    return names;
}

// Positions count from 1 and are padded to two digits: 7 gives "07", 12 stays "12", 100 stays
// "100". isNumberedScreenshotCopy must accept every name built here, or later exports would leave
// old copies behind.
std::string screenshotCopyName(std::size_t position, const std::string& device, const std::string& file) {
    const std::string number = std::to_string(position);
    return (number.size() < 2 ? "0" + number : number) + "_" + device + "_" + file;
}

// Writes the file whole or not at all; a failure names the file.
void writeExportFile(const fs::path& path, std::string_view bytes) {
    try {
        writeFileAtomically(path.string(), bytes);
    } catch (const std::system_error& error) {
        exportFailure(path, "can't write this file", error.code());
    }
}

// The source is read whole before the target is touched, so an unreadable or oversized image
// leaves no new file behind.
void copyScreenshotAtomically(const fs::path& source, const fs::path& target) {
    const auto bytes = readFileText(source.string(), fastlaneScreenshotByteLimit);
    if (!bytes)
        throw LumoError::badData(source.string() + " could not be read or is too large to be a screenshot.");
    writeExportFile(target, *bytes);
}

// One device's screenshots of one locale: earlier copies removed, the current ones copied.
void exportDeviceScreenshots(const fs::path& sourceLocale, const fs::path& exportFolder, const std::string& locale,
                  const std::string& device, std::vector<fs::path>& copies) {
    // Has to come before the removal below: a missing source folder must return while the earlier
    // copies are still there.
    const auto files = devicePNGNames(sourceLocale / device);
    if (!files) return;
    if (const auto target = existingExportLocaleFolder(exportFolder, "screenshots", locale)) {
        // A target folder that can't be listed holds no earlier copies to remove.
        std::vector<fs::path> stale;
        std::error_code error;
        for (fs::directory_iterator entry(*target, error), end; !error && entry != end; entry.increment(error))
            if (isNumberedScreenshotCopy(entry->path().filename().string(), device)) stale.push_back(entry->path());
        // Removal waits until the listing is done, since a directory iterator makes no promise
        // about entries that change while it runs.
        for (const fs::path& path : stale)
            removeStaleExportFile(path);
    }
    std::size_t position = 0;
    for (const std::string& file : *files) {
        // Asking for the folder per file means it is created only once there is an image to put in
        // it, and that it is checked for links again before each copy.
        const fs::path copy = exportLocaleFolder(exportFolder, "screenshots", locale) / screenshotCopyName(++position, device, file);
        copyScreenshotAtomically(sourceLocale / device / file, copy);
        copies.push_back(copy);
    }
}

} // namespace

std::vector<ListingText> FastlaneExport::textsByLocale(const std::vector<ListingText>& live,
                                                       const std::vector<ListingText>& drafts) {
    // The map's key order gives the result its order by locale. If the live texts repeat a locale,
    // emplace keeps the first.
    std::map<std::string, ListingText> byLocale;
    for (const ListingText& text : live)
        byLocale.emplace(text.locale, text);
    for (const ListingText& draft : drafts) {
        auto [entry, added] = byLocale.try_emplace(draft.locale);
        if (added) entry->second.locale = draft.locale;
        // Merging goes field by field. A live name "A" and subtitle "B" under a draft with name
        // "C" and an empty subtitle give "C" and "B"; a later draft of the same locale can replace
        // "C" again.
        for (const FastlaneMetadataFile& file : fastlaneMetadataFiles)
            if (hasFieldText(draft.*file.field)) entry->second.*file.field = draft.*file.field;
    }
    std::vector<ListingText> texts;
    texts.reserve(byLocale.size());
    for (auto& [locale, text] : byLocale)
        texts.push_back(std::move(text));
    return texts;
}

// Expects one text per locale, as textsByLocale returns. A second text of the same locale would
// overwrite or remove the files of the first.
std::vector<fs::path> FastlaneExport::writeMetadata(const std::vector<ListingText>& texts,
                                                    const fs::path& exportFolder) {
    for (const ListingText& text : texts)
        if (!isExportLocale(text.locale))
            throw LumoError::badData("\"" + text.locale +
                                     "\" is not an App Store listing language, so nothing was exported.");
    std::vector<fs::path> written;
    for (const ListingText& text : texts) {
        const bool anyText = std::any_of(std::begin(fastlaneMetadataFiles), std::end(fastlaneMetadataFiles),
                                         [&](const FastlaneMetadataFile& file) { return hasFieldText(text.*file.field); });
        // A locale without any text gets no new folder, but one left by an earlier export is still
        // visited so that its outdated files go.
        const std::optional<fs::path> folder = anyText ? exportLocaleFolder(exportFolder, "metadata", text.locale)
                                                       : existingExportLocaleFolder(exportFolder, "metadata", text.locale);
        if (!folder) continue;
        for (const FastlaneMetadataFile& file : fastlaneMetadataFiles) {
            const fs::path path = *folder / (std::string(file.name) + ".txt");
            if (!hasFieldText(text.*file.field)) {
                removeStaleExportFile(path);
                continue;
            }
            writeExportFile(path, *(text.*file.field));
            written.push_back(path);
        }
    }
    return exportPathsSorted(std::move(written));
}

std::vector<fs::path> FastlaneExport::copyScreenshots(const fs::path& screenshotFolder, const fs::path& exportFolder) {
    std::vector<fs::path> copies;
    // Kept apart from the per-entry error below: an entry whose type can't be read is skipped,
    // while a listing that fails ends the loop and is thrown afterwards. Copies made until then
    // stay on disk.
    std::error_code listing;
    for (fs::directory_iterator entry(screenshotFolder, listing), end; !listing && entry != end;
         entry.increment(listing)) {
        const std::string locale = entry->path().filename().string();
        std::error_code error;
        if (locale.starts_with(".") || entry->symlink_status(error).type() != fs::file_type::directory ||
            !isExportLocale(locale))
            continue;
        // Goes by the known devices, not by the folders found, so a folder with any other name is
        // ignored.
        for (const ScreenshotDevice& device : ScreenshotDevice::all())
            exportDeviceScreenshots(entry->path(), exportFolder, locale, device.id, copies);
    }
    if (listing) exportFailure(screenshotFolder, "can't read this screenshot folder", listing);
    return exportPathsSorted(std::move(copies));
}

} // namespace lumo
