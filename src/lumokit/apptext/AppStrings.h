#pragma once

#include "apptext/StringCatalogCoverage.h"
#include "apptext/StringCatalogEntry.h"

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct AppTextDraftSource;
struct AppTextWriteReport;
struct StringDraft;

// The app's own interface strings, wherever they live (a String Catalog file or an Xcode project's
// export). A value is an immutable snapshot of its source: writing returns a new value read afresh.
class AppStrings {
public:
    using Entry = StringCatalogEntry;
    // One language's text for a key. "translated" is finished; any other state waits for review.
    struct Translation {
        std::string value;
        std::string state;
        bool operator==(const Translation&) const = default;
    };
    // language -> key -> text
    using Translations = std::map<std::string, std::map<std::string, std::string>>;

    virtual ~AppStrings() = default;

    // The file or project the strings come from.
    virtual const std::string& path() const = 0;
    virtual const std::string& sourceLanguage() const = 0;
    // The texts to translate, by key.
    virtual const std::vector<Entry>& entries() const = 0;
    // The translated languages, the source language left out, ascending.
    virtual const std::vector<std::string>& languages() const = 0;
    // The texts to translate into one language, by key.
    virtual const std::vector<Entry>& entriesFor(const std::string& language) const = 0;
    // The first of entriesFor(language) with the key (canonically equivalent keys match).
    virtual std::optional<Entry> entry(const std::string& key, const std::string& language) const;
    // Why a text can't be translated in this place, or none when it can.
    virtual std::optional<std::string> lockReason(const std::string& key, const std::string& language) const;
    virtual std::optional<Translation> translation(const std::string& key,
                                                   const std::string& language) const = 0;
    // Reads the source afresh, checks every text against it before writing any, writes them all
    // as "translated", and returns the source read again. A refused text throws LumoError::badData
    // "<key>: <reason>" and nothing is written. A stop request ends a project's export or import at
    // once (LumoError::badData "xcodebuild <action> was stopped.").
    virtual std::shared_ptr<const AppStrings> writeTranslations(const Translations& translations,
                                                                std::stop_token stop = {}) const = 0;
    // True for an Xcode project's export, false for a String Catalog.
    virtual bool isProjectExport() const = 0;

    // Writes the drafts whose snapshot still matches the freshly read source, verifies them, and
    // reports every draft; only a failing first read of the source throws. The stop reaches every
    // run of xcodebuild the write makes.
    AppTextWriteReport writeDrafts(const std::vector<StringDraft>& drafts,
                                   const std::map<std::string, AppTextDraftSource>& sources,
                                   const std::string& appID, std::stop_token stop = {}) const;

    static StringCatalogCoverage coverage(const AppStrings& strings, const std::string& language);
    // The entries without variations that have no translation or one that waits for review.
    static std::vector<Entry> untranslated(const AppStrings& strings, const std::string& language);
    // The languages to show or export for listing locales plus further codes, the source language
    // left out, ascending: a regional code stays only where its plain language is not there too.
    static std::vector<std::string> matchLanguages(const AppStrings& strings,
                                                   const std::vector<std::string>& locales,
                                                   const std::vector<std::string>& extra);
    // The code before its first "-" ("pt-BR" gives "pt").
    static std::string baseLanguage(std::string_view code);
};

} // namespace lumo
