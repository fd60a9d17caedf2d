/*
 * Picks the headline and subheadline pairs of an app's main language out of its stored screenshot
 * words, for the work size to count.
 */
#include "screenshots/ScreenshotWorkWords.h"

#include "apptext/StringCatalog.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/TrackedApp.h"

#include <exception>

namespace lumo {

namespace {

// An exact locale match wins over a language match. The result points into copy, so the caller
// must keep copy alive while using it.
const ScreenshotCopy::LocaleSet* workWordsSet(const ScreenshotCopy& copy, const std::string& primaryLocale) {
    if (const auto* own = copy.set(primaryLocale)) return own;
    const std::string language = catalogLanguage(primaryLocale);
    for (const auto& [locale, set] : copy.sets)
        if (catalogLanguage(set.locale) == language) return &set;
    return nullptr;
}

} // namespace

std::optional<WorkSize::ScreenshotWords> screenshotWorkWords(const TrackedApp& app, LumoStore& store) {
    ScreenshotCopy copy;
    try {
        copy = ScreenshotCopy::load(app.id, store);
    } catch (const std::exception&) {
        // The work size never fails: words that can't be read are simply not counted.
        return std::nullopt;
    }
    const auto* set = workWordsSet(copy, app.primaryLocale);
    if (set == nullptr) return std::nullopt;
    WorkSize::ScreenshotWords words;
    // A set without items gives an empty list, which is different from none.
    for (const auto& item : set->items)
        words.push_back({item.headline, item.subheadline});
    return words;
}

} // namespace lumo
