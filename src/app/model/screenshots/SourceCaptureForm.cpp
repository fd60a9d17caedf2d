/*
 * Holds the words and order of captures until they are imported, and builds the sheet's fixed
 * sentences. choose() runs first, because it replaces the list whose places the setters address by
 * index; canSave() then reads that list. Only choose() touches the error here.
 */
#include "app/model/screenshots/SourceCaptureForm.h"

#include "app/model/PlaceNames.h"
#include "base/Text.h"

#include <algorithm>
#include <filesystem>

namespace lumo {

std::string SourceCaptureForm::startDevice(const std::vector<std::string>& deviceIDs) {
    return deviceIDs.empty() ? "iphone" : deviceIDs.front();
}

std::string SourceCaptureForm::intro(const std::string& primaryLocale) {
    return "Choose the raw app screens in " + PlaceNames::languageName(primaryLocale) +
           ". Number filenames in App Store order, then enter the exact headline for each screen.";
}

std::string SourceCaptureForm::shotTitle(std::size_t index, const std::string& path) {
    return std::to_string(index + 1) + ". " + std::filesystem::path(path).filename().string();
}

std::string SourceCaptureForm::failure(const std::string& reason) {
    return "Couldn't import the captures: " + reason;
}

bool SourceCaptureForm::choose(std::vector<std::string> paths) {
    if (paths.empty() || paths.size() > SourceScreenshot::maximumCaptures) {
        error = "Select one to ten images.";
        return false;
    }
    const auto name = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    // Only file names are compared, so the folder has no say: "2.png" goes before "10.png"
    // wherever each lies. Equal names from different folders keep the order they were picked in,
    // which is why the sort is stable.
    std::stable_sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
        return Text::localizedStandardCompare(name(a), name(b)) < 0;
    });
    shots.clear();
    for (std::string& path : paths)
        shots.push_back({std::move(path), {}, std::nullopt});
    error.reset();
    return true;
}

void SourceCaptureForm::setHeadline(std::size_t index, const std::string& text) {
    // An index past the end, such as one from a longer earlier list, is ignored.
    if (index < shots.size()) shots[index].headline = text;
}

void SourceCaptureForm::setSubheadline(std::size_t index, const std::string& text) {
    if (index >= shots.size()) return;
    if (text.empty())
        shots[index].subheadline.reset();
    else
        shots[index].subheadline = text;
}

bool SourceCaptureForm::canSave() const {
    // A headline of blanks alone counts as missing. Subheadlines are optional and don't hold up
    // saving.
    return !shots.empty() && std::none_of(shots.begin(), shots.end(), [](const SourceScreenshot& shot) {
        return Text::trimmed(shot.headline).empty();
    });
}

} // namespace lumo
