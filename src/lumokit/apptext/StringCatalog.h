#pragma once

#include "apptext/AppStrings.h"
#include "apptext/BlockAllocator.h"
#include "apptext/CatalogFile.h"
#include "apptext/FlatJSON.h"
#include "apptext/MemberIndex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumo {

class CatalogDocument;
class OrderedJSON;

// The app's interface text in one Xcode String Catalog file (".xcstrings"), as it stood when it was
// opened. Entries that are stale, marked not to translate, or have no text to translate are
// invisible to every operation. Writing keeps the file's member order and layout, so the owner's
// diff shows only the new translations.
//
// The file is read into a compact table (keys, entries, and every localization's value and state),
// never kept as a tree: a snapshot of a catalog costs about a third of its file's size.
class StringCatalog final : public AppStrings {
public:
    using Entry = StringCatalogEntry;
    using Coverage = StringCatalogCoverage;

    // Reads the file at the path (a leading "~" expanded). Throws LumoError::notFound "No String
    // Catalog at <path>" when it can't be read, LumoError::badData when it isn't JSON or its top
    // level isn't an object ("<path> isn't a String Catalog").
    static std::shared_ptr<const StringCatalog> open(const std::string& path);

    // The entry of one member of "strings", or none when it is stale, not to be translated, or has
    // no text to translate; members of the wrong type count as missing.
    static std::optional<Entry> readEntry(std::string_view key, FlatJSON::Value value,
                                          std::string_view sourceLanguage);

    const std::string& path() const override { return path_; }
    const std::string& sourceLanguage() const override { return sourceLanguage_; }
    const std::vector<Entry>& entries() const override { return keys_->entries; }
    const std::vector<std::string>& languages() const override { return languages_; }
    const std::vector<Entry>& entriesFor(const std::string&) const override { return keys_->entries; }
    std::optional<Entry> entry(const std::string& key, const std::string& language) const override;
    std::optional<std::string> lockReason(const std::string& key, const std::string& language) const override;
    std::optional<Translation> translation(const std::string& key,
                                           const std::string& language) const override;
    // Runs no tool: the stop is not needed.
    std::shared_ptr<const AppStrings> writeTranslations(const Translations& translations,
                                                        std::stop_token stop = {}) const override;
    bool isProjectExport() const override { return false; }

    // Text checks shared by everything that counts, checks or writes app text.

    // The printf-style placeholders of a text ("%@", "%1$@", "%lld", "%.2f"), "%%" left out, sorted.
    static std::vector<std::string> placeholders(std::string_view text);
    // The text with every occurrence of each of its placeholders replaced by one space.
    static std::string blankingPlaceholders(std::string_view text);
    // More than one letter or mark once placeholders and "%%" are taken out.
    static bool isTranslatableText(std::string_view text);
    // "empty", and "placeholders differ: <source's> vs <translation's>", when they apply.
    static std::vector<std::string> translationProblem(std::string_view source, std::string_view translation);

    // Tree operations with which a catalog document is changed.

    // Replaces or adds the whole localization of a language in an entry.
    static void putLocalization(OrderedJSON& entry, std::string_view language,
                                const OrderedJSON& localization);
    // Sets the localization's "stringUnit" under the language, keeping the language's other members.
    static void putStringUnit(OrderedJSON& localizations, std::string_view language,
                              const OrderedJSON& localization);
    static void putStringUnitInEntry(OrderedJSON& entry, std::string_view language,
                                     const OrderedJSON& localization);

    // Shared messages.
    static constexpr const char* sourceLanguageReason = "This is the source language.";
    static constexpr const char* unavailableReason = "This text is no longer available for this language.";
    static constexpr const char* variationsReason =
        "This text has plural or device forms. Translate it in Xcode; Lumo kept the existing forms.";
    static constexpr const char* sourceChangedReason =
        "The original text changed. Ask your agent for a new draft.";

private:
    // One localization of one key.
    struct Localization {
        uint32_t valueOffset = 0;
        uint32_t valueLength = 0;
        uint16_t language = 0;
        uint16_t state = 0;
        bool hasValue = false;      // a "stringUnit" object with a text "value"
        bool hasVariations = false; // an object with "variations"
    };
    // Localizations one after another, and their values.
    struct LocalizationTable {
        std::vector<Localization, BlockAllocator<Localization>> localizations;
        std::basic_string<char, std::char_traits<char>, BlockAllocator<char>> values;
    };
    // Where the localizations of one member of "strings" lie.
    struct LocalizationSpan {
        uint32_t first = 0;
        uint32_t count = 0;
        bool rewritten = false; // in rewritten_, else in fromFile_
    };

    // Filled entry by entry (readLocalizations, addEntry) as the file is read, then finished.
    StringCatalog(std::string path, CatalogFile::Stamp stamp, std::size_t fileSize);
    void addEntry(std::size_t position, std::string_view key, FlatJSON::Value value,
                  std::string_view sourceLanguage);
    void finish(CatalogDocument& document, std::string_view entriesReadWith);
    void sortEntries();
    void listLanguages();
    // This snapshot with the entries at the positions rewritten as given, for a file that held what
    // this one was read from until they were written; its stamp is left to the caller.
    std::shared_ptr<StringCatalog> withEntries(const std::map<std::size_t, OrderedJSON>& rewritten) const;

    // Names (languages, states) by their canonical spelling, found by a view of that spelling.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    using NameIDs = std::unordered_map<std::string, uint16_t, NameHash, std::equal_to<>>;

    std::optional<std::size_t> position(std::string_view key) const { return keys_->strings.find(key); }
    const LocalizationTable& tableOf(std::size_t position) const;
    const Localization* localization(std::size_t position, const std::string& language) const;
    void readLocalizations(std::size_t position, FlatJSON::Value entry, bool rewritten);
    uint16_t intern(std::vector<std::string>& names, NameIDs& ids, std::string_view name) const;
    // The language of a localizations member by its name and its place among them.
    uint16_t languageAt(std::size_t place, std::string_view name);

    std::string path_;
    std::optional<CatalogFile::Stamp> stamp_; // of the file as it was read
    // The file's bytes as opened, which a write takes in place of reading them again while the
    // file still has stamp_; none for a snapshot a write returned.
    std::shared_ptr<const FileBytes> opened_;
    std::string sourceLanguage_ = "en";
    std::vector<std::size_t> entryPositions_; // of each entry as added, until finish sorts them
    std::vector<std::string> languages_;
    // What a write leaves as it was: the entries, and where each stands among the members of
    // "strings". Filled as the file is read and never changed after, so the snapshot a write
    // returns shares it.
    struct Keys {
        std::vector<Entry> entries;
        MemberIndex strings;          // "strings" members by key
        std::vector<int32_t> entryAt; // member position -> index in entries, or -1
    };
    std::shared_ptr<Keys> keys_ = std::make_shared<Keys>();
    std::vector<LocalizationSpan> localizationsOf_; // by member position
    // Every localization as the file was read, never changed after, so the snapshot a write returns
    // shares it; the entries the write changed are read again into a table of that snapshot's own.
    std::shared_ptr<LocalizationTable> fromFile_ = std::make_shared<LocalizationTable>();
    LocalizationTable rewritten_;
    std::vector<std::string> languageNames_;
    NameIDs languageIDs_;
    std::vector<uint16_t> languagesBefore_; // of the entry read last, by place
    std::vector<std::string> stateNames_;
    NameIDs stateIDs_;
};

// The catalog language of an App Store locale: nine regional locales stay whole ("pt-BR", "pt-PT",
// "zh-Hans", "zh-Hant", "en-GB", "en-AU", "en-CA", "fr-CA", "es-MX"); any other gives its first part.
std::string catalogLanguage(std::string_view locale);

} // namespace lumo
