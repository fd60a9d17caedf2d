/*
 * Turns a planned screenshot set into the texts of its row, reading the set and changing nothing.
 * setText counts the files and names the device group through groupLabel, which tries a fixed
 * table first and otherwise reshapes the raw group name. status is a chain of checks in which the
 * first match wins, so the order of its lines is itself the rule.
 */
#include "app/model/ship/ShotSetRows.h"

#include "app/model/PlaceNames.h"
#include "publish/ScreenshotUploadPlan.h"

#include <cctype>
#include <map>

namespace lumo {

namespace {

// Raises the first letter and each one after a space and lowers the rest. The cast to unsigned
// char is needed because toupper and tolower are undefined for negative char values.
std::string capitalisedWords(std::string text) {
    bool wordStart = true;
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = c == ' ';
    }
    return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // Searching resumes behind the inserted text, so a replacement that contains `from` isn't
    // replaced again. `from` must not be empty, or the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string ShotSetRows::groupLabel(const std::string& group) {
    static const std::map<std::string, std::string> known{
        {"IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE", "iPhone 6.9″"},
        {"IPHONE_DYNAMIC_ISLAND_MEDIUM_PROFILE", "iPhone 6.3″"},
        {"IPAD_13_PROFILE", "iPad 13″"},
        {"IPAD_129_PROFILE", "iPad 12.9″"},
        {"IPHONE_DUO_PROFILE", "iPhone Duo"},
        {"MAC_PROFILE", "Mac"},
    };
    if (const auto found = known.find(group); found != known.end()) return found->second;
    std::string words = group;
    // The suffix goes while its underscore is still there; after the next line it would no longer
    // be found. "WATCH_LARGE_PROFILE" becomes "WATCH LARGE", then "Watch Large".
    replaceAll(words, "_PROFILE", "");
    replaceAll(words, "_", " ");
    return capitalisedWords(words);
}

std::string ShotSetRows::setText(const ScreenshotSetUpload& set) {
    const size_t count = set.files.size();
    return std::to_string(count) + (count == 1 ? " image" : " images") + " · " + groupLabel(set.group);
}

ShotSetRows::Status ShotSetRows::status(const ScreenshotSetUpload& set,
                                        const std::set<std::string>& skipped) {
    if (skipped.contains(set.locale)) return {"Skipped", Tone::none};
    if (set.unchanged) return {"Already there", Tone::none};
    // Tested before `replacing`, so a set without a version localization reads this way even if it
    // lists images to replace.
    if (set.versionLocalizationID.empty()) return {"After the language is added", Tone::none};
    if (!set.replacing.empty()) return {"Replaces " + std::to_string(set.replacing.size()), Tone::okay};
    return {"New", Tone::good};
}

std::string ShotSetRows::includeHelp(const std::string& locale) {
    return "Include " + PlaceNames::languageName(locale) + " in this upload";
}

} // namespace lumo
