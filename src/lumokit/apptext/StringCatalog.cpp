/*
 * Turns the bytes of one catalog file into compact tables and answers lookups from them. While the
 * document is parsed, open stores the localizations and the entry of a member under its position
 * in "strings"; finish then settles the source language, sorts the entries and lists the
 * languages. That position ties the tables together: a lookup goes from key to position, and from
 * there to an entry through entryAt or to a run of localizations through localizationsOf_.
 * Languages and states are kept as small numbers that index lists of names. Lookups rely on finish
 * having run.
 */
#include "apptext/StringCatalog.h"

#include "apptext/CatalogDocument.h"
#include "apptext/CatalogFile.h"
#include "apptext/OrderedJSON.h"
#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace lumo {

std::shared_ptr<const StringCatalog> StringCatalog::open(const std::string& path) {
    const std::string expanded = AppFolders::expandingTilde(path);
    FileBytes bytes;
    CatalogFile::Stamp stamp;
    try {
        bytes = CatalogFile::read(expanded, &stamp);
    } catch (const LumoError& error) {
        // The message names the path as the caller gave it, not the expanded one. Other kinds of
        // error pass through unchanged.
        if (error.kind() == LumoError::Kind::notFound)
            throw LumoError::notFound("No String Catalog at " + path);
        throw;
    }
    std::shared_ptr<StringCatalog> catalog(new StringCatalog(expanded, stamp, bytes.view().size()));
    std::string entriesReadWith;
    CatalogDocument document(bytes, [&](std::size_t position, std::string_view key, FlatJSON::Value entry,
                                        std::string_view sourceLanguage) {
        entriesReadWith = sourceLanguage;
        catalog->readLocalizations(position, entry, false);
        catalog->addEntry(position, key, entry, sourceLanguage);
    });
    if (!document.isObject()) throw LumoError::badData(path + " isn't a String Catalog");
    catalog->finish(document, entriesReadWith);
    // The bytes are moved only now because finish may still read entries through the document.
    catalog->opened_ = std::make_shared<const FileBytes>(std::move(bytes));
    return catalog;
}

StringCatalog::StringCatalog(std::string path, CatalogFile::Stamp stamp, std::size_t fileSize)
    : path_(std::move(path)), stamp_(stamp) {
    // Room reserved, not touched: no value is longer than the file, and every localization takes
    // dozens of bytes of it. Growing step by step would copy the table over and over.
    fromFile_->values.reserve(fileSize);
    // A file of 64,000 bytes reserves room for 1,000 localizations; a denser one just makes the
    // table grow.
    fromFile_->localizations.reserve(fileSize / 64);
}

void StringCatalog::addEntry(std::size_t position, std::string_view key, FlatJSON::Value value,
                             std::string_view sourceLanguage) {
    // Both lists grow together, so entryPositions_[i] belongs to entries[i]. A member that gives
    // no entry is in neither and keeps -1 in entryAt.
    if (auto entry = readEntry(key, value, sourceLanguage)) {
        keys_->entries.push_back(std::move(*entry));
        entryPositions_.push_back(position);
    }
}

void StringCatalog::finish(CatalogDocument& document, std::string_view entriesReadWith) {
    sourceLanguage_ = document.sourceLanguage();
    keys_->strings = document.takeStrings();
    // Sized for all members, including those without an entry or localizations, so that every
    // position found by key is a valid index into both tables.
    keys_->entryAt.assign(document.entryCount(), -1);
    localizationsOf_.resize(document.entryCount());
    // Entries read before a "sourceLanguage" that comes after "strings" are read again with it.
    if (!entriesReadWith.empty() && entriesReadWith != sourceLanguage_) {
        // Only the entries depend on the source language, which supplies their text and
        // variations. The localizations were stored for all languages alike and stay.
        keys_->entries.clear();
        entryPositions_.clear();
        FlatJSON entry;
        for (std::size_t position = 0; position < document.entryCount(); ++position)
            if (keys_->strings.isFirst(position)) {
                document.readEntry(position, entry);
                addEntry(position, document.entryKey(position), entry.root(), sourceLanguage_);
            }
    }
    sortEntries();
    listLanguages();
}

void StringCatalog::sortEntries() {
    std::vector<Entry>& entries = keys_->entries;
    // By key in Unicode scalar order, canonically equivalent spellings equal.
    std::vector<std::string> sortKeys;
    sortKeys.reserve(entries.size());
    for (const auto& entry : entries)
        sortKeys.push_back(Text::nfc(entry.key));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so keys that differ only in how their characters are composed keep their
    // order in the file.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sortKeys[a] < sortKeys[b]; });
    std::vector<Entry> sorted;
    sorted.reserve(entries.size());
    for (const std::size_t index : order) {
        // With "b" at position 0, a skipped member at 1 and "a" at 2, entryPositions_ is {0, 2}
        // and order is {1, 0}, which makes entryAt {1, -1, 0}.
        keys_->entryAt[entryPositions_[index]] = static_cast<int32_t>(sorted.size());
        sorted.push_back(std::move(entries[index]));
    }
    entries = std::move(sorted);
    entryPositions_ = {};
}

void StringCatalog::listLanguages() {
    languages_.clear();
    // languageNames_ itself must keep its order, since the stored language numbers are indexes
    // into it; the sorted list is a copy without the source language.
    for (const auto& name : languageNames_)
        if (Text::compare(name, sourceLanguage_) != 0) languages_.push_back(name);
    std::sort(languages_.begin(), languages_.end());
}

uint16_t StringCatalog::intern(std::vector<std::string>& names, NameIDs& ids, std::string_view name) const {
    // ASCII text is its own canonical spelling: the names of nearly every catalog are found uncopied.
    const bool isASCII = Text::isASCII(name);
    const std::string normalized = isASCII ? std::string() : Text::nfc(name);
    const std::string_view canonical = isASCII ? name : std::string_view(normalized);
    const auto found = ids.find(canonical);
    if (found != ids.end()) return found->second;
    // The numbers 0 to 65,535 fit the type, so the 65,536th name is still taken and the next one
    // throws. Without this the cast would wrap and give two names one number.
    if (names.size() > std::numeric_limits<uint16_t>::max())
        throw LumoError::badData(path_ +
                                 " names more than 65,536 languages or translation states; Lumo doesn't "
                                 "read String Catalogs like that.");
    const auto id = static_cast<uint16_t>(names.size());
    ids.emplace(canonical, id);
    // The list keeps the spelling met first, while the table is keyed by the canonical one, so
    // later spellings of the same name share its number.
    names.emplace_back(name);
    return id;
}

// Entries nearly always list the same languages in the same order: the name at the same place in the
// entry read before is tried before the table of names.
uint16_t StringCatalog::languageAt(std::size_t place, std::string_view name) {
    // The remembered place is only a guess and is compared before use. After an entry with "de"
    // and "fr", one with "fr" alone misses at place 0, is looked up, and leaves "fr" there for the
    // next.
    if (place < languagesBefore_.size() && languageNames_[languagesBefore_[place]] == name)
        return languagesBefore_[place];
    const uint16_t language = intern(languageNames_, languageIDs_, name);
    languagesBefore_.resize(std::max(languagesBefore_.size(), place + 1));
    languagesBefore_[place] = language;
    return language;
}

void StringCatalog::readLocalizations(std::size_t position, FlatJSON::Value entry, bool rewritten) {
    const auto localizations = entry.lookup("localizations");
    if (!localizations) return;
    if (localizationsOf_.size() <= position) localizationsOf_.resize(position + 1);
    LocalizationTable& table = rewritten ? rewritten_ : *fromFile_;
    auto& localizationList = table.localizations;
    // An index and not an iterator, because the table may move as it grows.
    const auto first = static_cast<uint32_t>(localizationList.size());
    std::size_t place = 0;
    localizations->forEachMember([&](std::string_view key, FlatJSON::Value member) {
        // The name gets its number before its value is looked at, so a language without any text
        // still appears among the languages.
        const uint16_t language = languageAt(place++, key);
        const bool repeated =
            std::any_of(localizationList.begin() + first, localizationList.end(),
                        [&](const Localization& seen) { return seen.language == language; });
        if (repeated) return; // a later member of the same language is hidden by the first
        Localization localization;
        localization.language = language;
        localization.hasVariations = member.lookup("variations").has_value();
        const auto unit = member.lookup("stringUnit");
        const auto value = unit ? unit->lookup("value") : std::nullopt;
        if (value && value->isString()) {
            const auto state = unit->lookup("state");
            localization.hasValue = true;
            localization.state =
                intern(stateNames_, stateIDs_, state && state->isString() ? state->text() : "translated");
            // Values lie end to end without separators: "Ja" then "Nein" in an empty table gives
            // offset 0, length 2 and offset 2, length 4.
            localization.valueOffset = static_cast<uint32_t>(table.values.size());
            localization.valueLength = static_cast<uint32_t>(value->text().size());
            table.values.append(value->text());
        }
        localizationList.push_back(localization);
    });
    // Members skipped as repeats don't count, so the span covers exactly what was added for this
    // entry. An entry without "localizations" returned earlier and keeps its empty span when first
    // read.
    localizationsOf_[position] = {first, static_cast<uint32_t>(localizationList.size()) - first, rewritten};
}

std::optional<StringCatalog::Entry> StringCatalog::readEntry(std::string_view key, FlatJSON::Value value,
                                                             std::string_view sourceLanguage) {
    const auto shouldTranslate = value.lookup("shouldTranslate");
    if (shouldTranslate && shouldTranslate->kind() == FlatJSON::Kind::boolean &&
        !shouldTranslate->boolValue())
        return std::nullopt;
    const auto extraction = value.lookup("extractionState");
    if (extraction && extraction->isString() && extraction->text() == "stale") return std::nullopt;
    const auto localizations = value.lookup("localizations");
    auto source = localizations ? localizations->lookup(sourceLanguage) : std::nullopt;
    if (source && !source->isObject()) source.reset();
    // The key stands in for the source text unless the source language has a string value:
    // "greeting" with the value "Hello" gives "Hello", without one it gives "greeting".
    std::string_view text = key;
    if (source) {
        const auto unit = source->lookup("stringUnit");
        const auto sourceValue = unit ? unit->lookup("value") : std::nullopt;
        if (sourceValue && sourceValue->isString()) text = sourceValue->text();
    }
    // The check is on the text shown, not on the key, so a wordy key whose source value is just
    // "%@" gives no entry.
    if (!isTranslatableText(text)) return std::nullopt;
    Entry entry{std::string(key), std::string(text), std::nullopt, source && source->lookup("variations")};
    if (const auto comment = value.lookup("comment"); comment && comment->isString())
        entry.comment = std::string(comment->text());
    return entry;
}

const StringCatalog::LocalizationTable& StringCatalog::tableOf(std::size_t position) const {
    return localizationsOf_[position].rewritten ? rewritten_ : *fromFile_;
}

const StringCatalog::Localization* StringCatalog::localization(std::size_t position,
                                                               const std::string& language) const {
    // Numbers are filed under the canonical spelling, so the name asked for has to be brought to
    // it first. A null result covers both a language the file never names and one this entry
    // lacks.
    const auto id = languageIDs_.find(Text::nfc(language));
    if (id == languageIDs_.end()) return nullptr;
    const auto& localizations = tableOf(position).localizations;
    const LocalizationSpan span = localizationsOf_[position];
    for (uint32_t at = span.first; at < span.first + span.count; ++at)
        if (localizations[at].language == id->second) return &localizations[at];
    return nullptr;
}

std::optional<StringCatalog::Entry> StringCatalog::entry(const std::string& key, const std::string&) const {
    const auto at = position(key);
    // A member can be in the file and still have no entry, for instance when it is stale; its
    // index is then -1.
    if (!at || keys_->entryAt[*at] < 0) return std::nullopt;
    return keys_->entries[static_cast<std::size_t>(keys_->entryAt[*at])];
}

std::optional<std::string> StringCatalog::lockReason(const std::string& key,
                                                     const std::string& language) const {
    if (language == sourceLanguage_) return sourceLanguageReason;
    const auto found = entry(key, language);
    if (!found) return unavailableReason;
    if (found->hasVariations) return variationsReason;
    // The position can be used unchecked because entry has just found the key. The source may be
    // plain while this one language has plural forms, so both are looked at; a language without a
    // localization isn't locked.
    const Localization* existing = localization(*position(key), language);
    if (existing != nullptr && existing->hasVariations) return variationsReason;
    return std::nullopt;
}

std::optional<AppStrings::Translation> StringCatalog::translation(const std::string& key,
                                                                  const std::string& language) const {
    const auto at = position(key);
    if (!at) return std::nullopt;
    const Localization* found = localization(*at, language);
    // hasValue has to be checked before the state is used: without a value, state is still 0,
    // which would name whichever state was met first. An empty value does count as a translation.
    if (found == nullptr || !found->hasValue) return std::nullopt;
    const std::string_view values(tableOf(*at).values);
    return Translation{std::string(values.substr(found->valueOffset, found->valueLength)),
                       stateNames_[found->state]};
}

} // namespace lumo
