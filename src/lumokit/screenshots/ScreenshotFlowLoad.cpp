/*
 * Gathers the inputs of the screenshot flow from the store, the app's strings and file times, then
 * hands them to the build. Newly accepted hint texts are stored first, because the accepted set
 * that comes back decides which scanned hints still count as open. Without a stored project,
 * coverage, hints and the text's date all stay unset. With a project whose strings can't be
 * opened, only coverage and hints stay unset, as the date is read from the files on its own.
 */
#include "screenshots/ScreenshotFlow.h"

#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/ProjectFinder.h"
#include "apptext/StringCatalog.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "screenshots/ScreenshotFiles.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <stop_token>

namespace lumo {

namespace {

// Adds the texts to the app's accepted hints in one immediate transaction, so a list written at the
// same moment by the other process is not lost; gives the accepted set.
std::set<std::string> acceptHints(const std::string& appID, LumoStore& store,
                                  const std::vector<std::string>& accept, double now) {
    // Every text is checked before the transaction starts, so one bad text among several stores
    // none of them. The setting keeps one hint per line, so "Save\nCancel" would come back as two
    // hints.
    for (const auto& text : accept)
        if (text.find_first_of("\r\n") != std::string::npos)
            throw LumoError::badData("The accepted text \"" + text +
                                     "\" holds a line break; accept each line of it as its own text.");
    return store.transaction([&] {
        auto accepted = AppTextHints::acceptedKeys(store.appSetting(appID, AppTextHints::acceptedSetting));
        // With nothing to accept, the setting is only read, so merely showing the flow never
        // rewrites it.
        if (accept.empty()) return accepted;
        // An empty text is stored as an empty line, which reading skips.
        for (const auto& text : accept)
            accepted.insert(Text::nfc(text));
        // A std::set is already in plain ascending order, without duplicates.
        store.setAppSetting(appID, AppTextHints::acceptedSetting,
                            Text::joined(std::vector<std::string>(accepted.begin(), accepted.end()), "\n"), now);
        return accepted;
    });
}

// Each locale's translated share of the app's texts; a locale the strings don't hold gets none.
std::map<std::string, ScreenshotFlow::TextCoverage> flowTextCoverage(const AppStrings& strings,
                                                                    const std::vector<std::string>& locales) {
    std::map<std::string, ScreenshotFlow::TextCoverage> coverage;
    const auto& held = strings.languages();
    const auto holds = [&](const std::string& language) {
        return std::find(held.begin(), held.end(), language) != held.end();
    };
    for (const auto& locale : locales) {
        const std::string language = catalogLanguage(locale);
        const std::string base = AppStrings::baseLanguage(language);
        // The source language counts as complete, written as 1 of 1 rather than a real count. The
        // base is compared too, so a locale "en-GB" with base "en" is complete when the source is
        // "en".
        if (strings.sourceLanguage() == language || strings.sourceLanguage() == base) {
            coverage[locale] = {1, 1};
            continue;
        }
        // The exact language wins over its base. When the strings hold neither, the locale gets no
        // entry, which means "not in the app" and differs from an entry with 0 translated.
        const std::string* found = holds(language) ? &language : holds(base) ? &base : nullptr;
        if (found == nullptr) continue;
        const auto counts = AppStrings::coverage(strings, *found);
        coverage[locale] = {counts.translated, counts.total};
    }
    return coverage;
}

// The app's strings, or none when they can't be opened (shown by the flow's first step).
std::shared_ptr<const AppStrings> openFlowStrings(const std::string& project, const std::string& appID,
                                                  const std::vector<std::string>& locales,
                                                  std::stop_token stop) {
    std::vector<std::string> languages;
    for (const auto& locale : locales)
        languages.push_back(catalogLanguage(locale));
    // Any standard exception from opening becomes null, which load turns into unset app text.
    // Store calls lie outside this try, so their errors still reach the caller.
    try {
        return AppStringsSource::open(project, appID, languages, false, stop);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

ScreenshotFlow ScreenshotFlow::load(const TrackedApp& app, LumoStore& store,
                                    const std::vector<std::string>& locales,
                                    const std::vector<std::string>& devices, const std::string& folder,
                                    const std::vector<std::string>& accept, double now,
                                    std::stop_token stop) {
    const auto accepted = acceptHints(app.id, store, accept, now);
    // Filled by position, so this list must follow the field order of Inputs. Locales and devices
    // have the same type, and swapping them would still compile.
    Inputs inputs{app.id, locales, devices, folder, store.appSetting(app.id, ScreenshotPlanner::stringCatalogKey),
                  std::nullopt, app.primaryLocale, {}, std::nullopt, std::nullopt, std::nullopt};
    if (inputs.project) {
        if (const auto strings = openFlowStrings(*inputs.project, app.id, locales, stop)) {
            inputs.appText = flowTextCoverage(*strings, locales);
            for (auto& hint : AppTextHints::scan(strings->path()).examples)
                if (!hint.isAccepted(accepted)) inputs.openHints.push_back(std::move(hint));
        }
        // Outside the block above on purpose: the date is still known when the strings couldn't be
        // opened.
        inputs.textChanged = textChanged(*inputs.project);
    }
    inputs.style = StyleApproval::load(app.id, store);
    inputs.copy = ScreenshotCopy::load(app.id, store).statuses(locales, inputs.sourceLocale, store.reviews(app.id));
    return build(inputs);
}

std::optional<double> ScreenshotFlow::textChanged(const std::string& project) {
    std::string path = AppFolders::expandingTilde(project);
    // A workspace that resolves to no project keeps its own path, and the search below then covers
    // the folder around it.
    if (path.ends_with(".xcworkspace"))
        if (auto inner = ProjectFinder::resolve(path)) path = std::move(*inner);
    if (path.ends_with(".xcstrings")) return ScreenshotFiles::readModificationTime(path);
    std::error_code error;
    // Links are followed first, so the parent folder searched below is the one around the real
    // project, not the one holding a link to it. If that fails, the path is only tidied as text.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(ScreenshotPaths::standardized(path), error);
    if (error) resolved = ScreenshotPaths::standardized(path);
    std::optional<double> latest;
    // The search starts in the folder that holds the project, since the text files lie beside it.
    // Files whose time can't be read are skipped: times of 100, none and 250 give 250, and no
    // readable file gives none.
    for (const auto& file : ProjectFinder::sourceFiles(resolved.parent_path().string(), {"xcstrings", "strings"}, true))
        if (const auto time = ScreenshotFiles::readModificationTime(file); time && (!latest || *time > *latest)) latest = time;
    return latest;
}

} // namespace lumo
