#pragma once

#include "store/ListingText.h"

#include <filesystem>
#include <vector>

namespace lumo {

// The approved listing texts and the finished screenshots in the folder layout fastlane's "deliver"
// reads: metadata/<locale>/<field>.txt and screenshots/<locale>/NN_<device>_<file>.png.
//
// Only folders named after App Store listing locales are written or read, no symbolic link is
// followed (a link where the export needs a folder stops it), and every file is written to a
// temporary file beside it and renamed into place, so a reader never sees half a file.
struct FastlaneExport {
    FastlaneExport() = delete;

    // One text per locale, by locale: the live texts with the drafts' non-empty texts laid over
    // them in order; a draft of a locale the listing lacks adds it.
    static std::vector<ListingText> textsByLocale(const std::vector<ListingText>& live,
                                                  const std::vector<ListingText>& drafts);

    // Writes each non-empty field's file and removes the files of fields that are now absent or
    // empty. Returns the files written, sorted by path. A locale that is no listing locale fails the
    // call (LumoError::badData) before anything is written; a file-system failure is thrown as a
    // sentence naming the path, and what was written before it stays.
    static std::vector<std::filesystem::path> writeMetadata(const std::vector<ListingText>& texts,
                                                            const std::filesystem::path& exportFolder);

    // Copies each locale's PNG screenshots per device in the file browser's name order, after
    // removing that device's earlier numbered copies. A device folder that is missing leaves its
    // copies alone; one without PNG files removes them. Returns the copies made, sorted by path.
    // File-system failures are thrown as for the metadata.
    static std::vector<std::filesystem::path> copyScreenshots(const std::filesystem::path& screenshotFolder,
                                                              const std::filesystem::path& exportFolder);
};

} // namespace lumo
