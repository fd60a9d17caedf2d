#pragma once

#include "screenshots/SourceScreenshot.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the source capture sheet holds while the owner fills it in: the chosen captures in App Store
// order with their words, the canvas, and the last failure. Plain data; the import itself runs on
// the model's workers (SourceCaptureImporter).
struct SourceCaptureForm {
    // Headlines go on a screenshot: longer text is no headline, and the field stops there.
    static constexpr int maximumWordsLength = 200;

    std::vector<SourceScreenshot> shots;
    std::string device;
    std::optional<std::string> error;
    bool saving = false;

    // The step's first canvas, else the iPhone.
    static std::string startDevice(const std::vector<std::string>& deviceIDs);
    // "Choose the raw app screens in <language>. ..." for the app's main language.
    static std::string intro(const std::string& primaryLocale);
    // "2. Home.png": the place and the file's name alone.
    static std::string shotTitle(std::size_t index, const std::string& path);
    // The sentence of a failed import.
    static std::string failure(const std::string& reason);

    // One to ten files replace the list, in file browser order with their numbers by value, and
    // drop the words typed before; any other count leaves the list as it was and says so. Whether
    // the list was replaced.
    bool choose(std::vector<std::string> paths);
    void setHeadline(std::size_t index, const std::string& text);
    // An emptied subheadline is none, not an empty text.
    void setSubheadline(std::size_t index, const std::string& text);
    bool canSave() const;
};

} // namespace lumo
