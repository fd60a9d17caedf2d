/*
 * Measures translation work in source words. load() gathers what the caller lacks, falling back
 * from live reads to saved settings, and hands it to build(), which needs no store and works out
 * the parts: app text, text in the code, store texts, keyword terms and the words left per
 * language. The set of app texts links the first two parts, so a text found in both is counted
 * once. Failures in the reading helpers become empty values, and the result can be written to JSON
 * and read back.
 */
#include "apptext/WorkSize.h"

#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/StringCatalog.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <exception>
#include <future>
#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

namespace {

// Texts are the same text when canonically equivalent.
bool workTakeOnce(std::set<std::string>& taken, const std::string& text) { return taken.insert(Text::nfc(text)).second; }

// No strings gives no part at all, while strings with nothing to translate give a part of zero
// words. The texts counted are left in taken, in NFC form, for addHardCoded to check against.
std::optional<WorkSize::Part> appTextPart(const AppStrings* strings, std::set<std::string>& taken) {
    if (!strings) return std::nullopt;
    WorkSize::Part part{"App text Xcode extracts", 0, 0};
    for (const auto& entry : strings->entries()) {
        // The translatable test comes first, so a text that is skipped for it never enters taken.
        if (!StringCatalog::isTranslatableText(entry.source) || !workTakeOnce(taken, entry.source)) continue;
        part.words += WorkSize::wordCount(entry.source);
        ++part.items;
    }
    return part;
}

// Accepted examples are tallied before duplicates are dropped, so the same accepted text found
// twice adds 2 to keptInEnglish.
void addHardCoded(WorkSize& size, const AppTextHints::Check& hints, const std::set<std::string>& accepted,
                  const std::set<std::string>& appTexts) {
    WorkSize::Part part{"Text in the code (needs a code change)", 0, 0};
    std::set<std::string> counted;
    for (const auto& example : hints.examples) {
        if (example.isAccepted(accepted)) {
            ++size.keptInEnglish;
            continue;
        }
        // appTexts holds NFC forms, so the lookup must normalize too. Texts already seen here go
        // into a set of their own, and appTexts stays as it was.
        if (appTexts.contains(Text::nfc(example.text)) || !workTakeOnce(counted, example.text)) continue;
        part.words += WorkSize::wordCount(example.text);
        ++part.items;
    }
    size.hardCoded = part;
}

// A field that is absent or has no words adds no part, so the list shows no empty rows.
void workAddFieldPart(std::vector<WorkSize::Part>& parts, const char* name, const std::optional<std::string>& field) {
    if (const auto words = WorkSize::wordCount(field); words > 0) parts.push_back({name, words, 1});
}

// Counts one language per purchase, since the texts are translations of each other. The source
// listing's language is preferred, compared after catalogLanguage, so "fr-FR" matches "fr"; with
// no match or no source listing, the first text stands in.
std::optional<WorkSize::Part> purchasesPart(const std::vector<WorkSize::PurchaseTexts>& purchases,
                                            const std::optional<ListingText>& source) {
    const std::optional<std::string> language =
        source ? std::optional(catalogLanguage(source->locale)) : std::nullopt;
    WorkSize::Part part{"In-app purchases", 0, 0};
    for (const auto& texts : purchases) {
        // Must come before front(), which is undefined on an empty vector; such a purchase isn't
        // an item either.
        if (texts.empty()) continue;
        const auto* chosen = &texts.front();
        if (language)
            for (const auto& text : texts)
                if (catalogLanguage(text.locale) == *language) {
                    chosen = &text;
                    break;
                }
        // An item here is a purchase, not a text: its name and description together count as one.
        part.words += WorkSize::wordCount(chosen->name) + WorkSize::wordCount(chosen->description);
        ++part.items;
    }
    if (part.words == 0) return std::nullopt;
    return part;
}

std::vector<WorkSize::Part> workStoreParts(const std::optional<ListingText>& source,
                                       const std::vector<WorkSize::PurchaseTexts>& purchases,
                                       const std::optional<WorkSize::ScreenshotWords>& screenshots) {
    std::vector<WorkSize::Part> parts;
    if (source) {
        // Added whenever there is a source listing, even at zero words; items is 0 to 2, depending
        // on which of the two fields are present.
        parts.push_back({"Name and subtitle", WorkSize::wordCount(source->name) + WorkSize::wordCount(source->subtitle),
                         int64_t{source->name.has_value()} + int64_t{source->subtitle.has_value()}});
        workAddFieldPart(parts, "Description", source->description);
        workAddFieldPart(parts, "Promotional text", source->promotionalText);
        workAddFieldPart(parts, "What's New", source->whatsNew);
    }
    if (auto part = purchasesPart(purchases, source)) parts.push_back(std::move(*part));
    if (screenshots && !screenshots->empty()) {
        WorkSize::Part part{"Screenshot words", 0, static_cast<int64_t>(screenshots->size())};
        for (const auto& item : *screenshots)
            part.words += WorkSize::wordCount(item.headline) + WorkSize::wordCount(item.subheadline);
        parts.push_back(std::move(part));
    }
    return parts;
}

bool workIsSpaceOrTab(char32_t scalar) { return scalar == U'\t' || (Text::isWhiteSpace(scalar) && !Text::isLineBreak(scalar)); }

// Counts comma-separated pieces with something besides spaces and tabs: "photo, ,camera" gives 2.
// These are terms, not words, and stay out of words().
int64_t workKeywordTerms(const std::optional<ListingText>& source) {
    int64_t terms = 0;
    for (const auto& piece : Text::split(source ? source->keywords.value_or("") : "", ','))
        if (!Text::runs(piece, [](char32_t c) { return !workIsSpaceOrTab(c); }).empty()) ++terms;
    return terms;
}

std::vector<WorkSize::Language> workLanguagesLeft(const AppStrings& strings, const std::vector<std::string>& languages) {
    std::vector<WorkSize::Language> left;
    for (const auto& language : languages) {
        WorkSize::Language entry{language, 0};
        // A fresh set per language: one text missing in both German and French is work for each. A
        // shared set would count it for the first alone.
        std::set<std::string> taken;
        for (const auto& untranslated : AppStrings::untranslated(strings, language))
            if (workTakeOnce(taken, untranslated.source)) entry.appTextLeft += WorkSize::wordCount(untranslated.source);
        // A fully translated language still gets its entry, with 0 words left.
        left.push_back(std::move(entry));
    }
    return left;
}

// An empty function and a thrown std::exception both give an empty value of the read's own result
// type, so the caller can't tell a failed read from one that found nothing.
template <typename Read> auto workReadOrNothing(const Read& read) -> decltype(read()) {
    if (!read) return {};
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

// Reading the setting and parsing it share one try block, so a snapshot that can't be parsed
// counts as no listing, like a missing one.
std::vector<ListingText> workSavedListing(LumoStore& store, const std::string& appID) {
    try {
        const auto snapshot = store.appSetting(appID, "listingSnapshot");
        return snapshot ? LumoStore::snapshotListings(*snapshot) : std::vector<ListingText>{};
    } catch (const std::exception&) {
        return {};
    }
}

// A setting that can't be read looks the same as one never set.
std::optional<std::string> workSetting(LumoStore& store, const std::string& appID, const std::string& key) {
    try {
        return store.appSetting(appID, key);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A null result stands for any std::exception while opening; load() then reports the path as
// unopenedSource.
std::shared_ptr<const AppStrings> workStrings(const std::string& path, const std::string& appID,
                                              std::stop_token stop) {
    try {
        return AppStringsSource::open(path, appID, {}, false, stop);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Falls back to the first listing when none has the primary locale, so the size is still counted
// from a real text; none comes back just for an empty list.
std::optional<ListingText> workSourceListing(const std::vector<ListingText>& texts, const std::string& primaryLocale) {
    for (const auto& text : texts)
        if (text.locale == primaryLocale) return text;
    if (texts.empty()) return std::nullopt;
    return texts.front();
}

// workPartFromJSON reads these same three keys, so a renamed key must change in both.
nlohmann::json workPartJSON(const WorkSize::Part& part) {
    return {{"name", part.name}, {"words", part.words}, {"items", part.items}};
}

WorkSize::Part workPartFromJSON(const nlohmann::json& json) {
    return {requiredText(json, "WorkSize.Part", "name"), requiredInteger(json, "WorkSize.Part", "words"),
            requiredInteger(json, "WorkSize.Part", "items")};
}

// A missing key and an explicit null both mean an absent part, which differs from a part of zero
// words.
std::optional<WorkSize::Part> workOptionalPart(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    return workPartFromJSON(*found);
}

} // namespace

WorkSize WorkSize::build(const AppStrings* strings, const std::optional<AppTextHints::Check>& hints,
                         const std::set<std::string>& accepted, const std::optional<ListingText>& source,
                         const std::vector<PurchaseTexts>& purchases, const std::optional<ScreenshotWords>& screenshots,
                         const std::vector<std::string>& languages) {
    WorkSize size;
    std::set<std::string> appTexts;
    // Has to run before addHardCoded, which reads the texts collected in appTexts; in the other
    // order a text found in both places would be counted twice.
    size.appText = appTextPart(strings, appTexts);
    // Without a finished scan hardCoded stays absent, so "not looked at" isn't shown as zero
    // words.
    if (hints && hints->scanned) addHardCoded(size, *hints, accepted, appTexts);
    size.store = workStoreParts(source, purchases, screenshots);
    size.keywords = workKeywordTerms(source);
    if (strings) size.languages = workLanguagesLeft(*strings, languages);
    return size;
}

WorkSize::Loaded WorkSize::load(const TrackedApp& app, LumoStore& store, const LiveReads& live,
                                std::shared_ptr<const AppStrings> strings,
                                std::optional<AppTextHints::Check> hints,
                                const std::optional<ScreenshotWords>& screenshots, std::stop_token stop) {
    // An app with no ascID skips the live reads entirely and goes on to the saved listing.
    const bool connected = app.ascID.has_value();
    std::vector<ListingText> listing = connected ? workReadOrNothing(live.listing) : std::vector<ListingText>{};
    const auto purchases = connected ? workReadOrNothing(live.purchases) : std::vector<PurchaseTexts>{};
    // The saved listing fills in after a failed read, a skipped one and a live read that returned
    // nothing. Purchases have no such fallback.
    if (listing.empty()) listing = workSavedListing(store, app.id);
    const auto source = workSourceListing(listing, app.primaryLocale);

    std::optional<std::string> unopenedSource;
    if (!strings) {
        const auto path = workSetting(store, app.id, "stringCatalog");
        if (path) strings = workStrings(*path, app.id, stop);
        // Set just when a source was chosen but didn't open. With no path chosen it stays empty,
        // which lets the two cases be told apart.
        if (path && !strings) unopenedSource = path;
    }
    if (!hints && strings) {
        // The scan reads every Swift file of the project; it runs on a thread of its own.
        const std::string path = strings->path();
        // get() waits for the scan, so load() still returns after it has ended. Hints passed in by
        // the caller skip the scan.
        hints = std::async(std::launch::async, [path] { return AppTextHints::scan(path); }).get();
    }
    const auto accepted = AppTextHints::acceptedKeys(workSetting(store, app.id, AppTextHints::acceptedSetting));

    // The languages come from the locales of the whole listing, not just the source text, matched
    // against the strings. Without strings the list stays empty.
    std::vector<std::string> languages;
    if (strings) {
        std::vector<std::string> locales;
        for (const auto& text : listing)
            locales.push_back(text.locale);
        languages = AppStrings::matchLanguages(*strings, locales, {});
    }
    // build() borrows strings and hints, so it must run before both are moved into the result
    // below.
    auto size = build(strings.get(), hints, accepted, source, purchases, screenshots, languages);
    size.unopenedSource = std::move(unopenedSource);
    return {std::move(size), std::move(strings), std::move(hints)};
}

// An absent part adds nothing: 120 words of app text, no hardCoded part and 50 store words give
// 170. The keyword terms and keptInEnglish are counts of other things and are left out.
int64_t WorkSize::words() const {
    return (appText ? appText->words : 0) + (hardCoded ? hardCoded->words : 0) + storeWords();
}

int64_t WorkSize::storeWords() const {
    int64_t words = 0;
    for (const auto& part : store)
        words += part.words;
    return words;
}

// Absent parts get no key, but both arrays are written even when empty, because fromJSON asks for
// them as required. The totals aren't stored, as words() and storeWords() work them out from the
// parts.
nlohmann::json WorkSize::toJSON() const {
    nlohmann::json json = {{"keptInEnglish", keptInEnglish}, {"keywords", keywords}};
    if (appText) json["appText"] = workPartJSON(*appText);
    putOptional(json, "unopenedSource", unopenedSource);
    if (hardCoded) json["hardCoded"] = workPartJSON(*hardCoded);
    json["store"] = nlohmann::json::array();
    for (const auto& part : store)
        json["store"].push_back(workPartJSON(part));
    json["languages"] = nlohmann::json::array();
    for (const auto& language : languages)
        json["languages"].push_back({{"language", language.language}, {"appTextLeft", language.appTextLeft}});
    return json;
}

// The inverse of toJSON: appText, unopenedSource and hardCoded may be missing, the other keys are
// read as required. A new field has to be added on both sides, and as an optional one if JSON
// saved earlier must still load.
WorkSize WorkSize::fromJSON(const nlohmann::json& json) {
    requireObject(json, "WorkSize");
    WorkSize size;
    size.appText = workOptionalPart(json, "appText");
    size.unopenedSource = optionalText(json, "WorkSize", "unopenedSource");
    size.hardCoded = workOptionalPart(json, "hardCoded");
    size.keptInEnglish = requiredInteger(json, "WorkSize", "keptInEnglish");
    for (const auto& part : requiredArray(json, "WorkSize", "store"))
        size.store.push_back(workPartFromJSON(part));
    size.keywords = requiredInteger(json, "WorkSize", "keywords");
    for (const auto& language : requiredArray(json, "WorkSize", "languages"))
        size.languages.push_back({requiredText(language, "WorkSize.Language", "language"),
                                  requiredInteger(language, "WorkSize.Language", "appTextLeft")});
    return size;
}

} // namespace lumo
