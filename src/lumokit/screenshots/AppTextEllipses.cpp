#include "screenshots/AppTextEllipses.h"

#include "apptext/FileBytes.h"
#include "apptext/ProjectFinder.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XLIFF.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "screenshots/ScreenshotFiles.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// String catalogs of large apps run to a few megabytes.
constexpr std::size_t catalogFileLimit = 64u << 20;

void addEllipsisStem(std::set<std::string>& stems, std::string_view text) {
    if (auto found = AppTextEllipses::stem(text)) stems.insert(std::move(*found));
}

std::set<std::string> catalogStems(const std::string& path) {
    std::set<std::string> stems;
    const auto text = readFileText(path, catalogFileLimit);
    if (!text) return stems;
    const auto catalog = nlohmann::json::parse(*text, nullptr, false);
    if (!catalog.is_object() || !catalog.contains("strings") || !catalog["strings"].is_object()) return stems;
    const auto& strings = catalog["strings"];
    for (const auto& [key, entry] : strings.items())
        if (!entry.is_object()) return {};
    for (const auto& [key, entry] : strings.items()) {
        addEllipsisStem(stems, key);
        const auto localizations = entry.find("localizations");
        if (localizations == entry.end() || !localizations->is_object()) continue;
        for (const auto& [language, localization] : localizations->items()) {
            if (!localization.is_object()) continue;
            const auto unit = localization.find("stringUnit");
            if (unit == localization.end() || !unit->is_object()) continue;
            const auto value = unit->find("value");
            if (value != unit->end() && value->is_string())
                addEllipsisStem(stems, value->get_ref<const std::string&>());
        }
    }
    return stems;
}

std::set<std::string> exportStems(const std::string& appID, const std::string& path) {
    std::set<std::string> stems;
    // The export is kept under the project a workspace refers to.
    const std::string project = ProjectFinder::projectOf(path).value_or(path);
    const std::string folder = ProjectStrings::cacheFolder(appID, project);
    for (const auto& name : ScreenshotFiles::visibleNames(folder)) {
        if (!name.ends_with(".xcloc")) continue;
        const std::string language = name.substr(0, name.size() - 6);
        try {
            const XLIFF document =
                XLIFF::read(folder + "/" + name + "/Localized Contents/" + language + ".xliff");
            for (const auto& unit : document.units) {
                addEllipsisStem(stems, unit.source);
                if (unit.target) addEllipsisStem(stems, *unit.target);
            }
        } catch (const std::exception&) {
            // A language whose document can't be read adds nothing.
        }
    }
    return stems;
}

} // namespace

std::optional<std::string> AppTextEllipses::stem(std::string_view text) {
    std::string trimmed = Text::trimmed(text);
    if (trimmed.ends_with("\u2026"))
        trimmed.resize(trimmed.size() - 3);
    else if (trimmed.ends_with("..."))
        trimmed.resize(trimmed.size() - 3);
    else
        return std::nullopt;
    std::string folded = TextMatch::withoutAccents(Text::lowercased(Text::trimmedSpaces(trimmed)));
    for (std::size_t at = folded.find("\u0131"); at != std::string::npos; at = folded.find("\u0131", at + 1))
        folded.replace(at, 2, "i");
    if (Text::graphemeCount(folded) <= 2) return std::nullopt;
    return folded;
}

std::set<std::string> AppTextEllipses::scan(const std::string& appID,
                                            const std::optional<std::string>& path) {
    if (!path || path->empty()) return {};
    try {
        if (path->ends_with(".xcstrings")) return catalogStems(*path);
        return exportStems(appID, *path);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace lumo
