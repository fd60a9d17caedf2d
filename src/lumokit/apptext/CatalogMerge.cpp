/*
 * Folds the results of one language's import into the catalogs as they stood before it. The old
 * text is the base; from the new text come only that language's localizations and the added keys
 * that have one. mergeImportedCatalogs pairs an earlier snapshot with a new walk of the project
 * folder and hands each differing pair to mergedCatalog, which gathers its changes from both
 * trees, applies them to the old one and returns the text that replaces the file. A catalog that
 * can't be merged or written is skipped, and the rest still go through.
 */
#include "apptext/CatalogFile.h"
#include "apptext/MemberIndex.h"
#include "apptext/OrderedJSON.h"
#include "apptext/ProjectStrings.h"
#include "apptext/StringCatalog.h"

namespace lumo {

namespace {

// The localization of the language in a catalog entry, or none.
const OrderedJSON* localizationIn(const OrderedJSON* entry, const std::string& language) {
    if (entry == nullptr || !entry->isObject()) return nullptr;
    const OrderedJSON* localizations = entry->lookup("localizations");
    if (localizations == nullptr || !localizations->isObject()) return nullptr;
    return localizations->lookup(language);
}

// A key the import added, with only the imported and the source language's localizations.
OrderedJSON importedEntry(const OrderedJSON& value, const std::string& language,
                          const std::optional<std::string>& sourceLanguage) {
    OrderedJSON filtered = OrderedJSON::object();
    std::vector<OrderedJSON::Member> kept;
    // The lookup needs no null check here: mergedCatalog calls this only after localizationIn
    // found the language, which proves that "localizations" is there and is an object.
    for (const auto& member : value.lookup("localizations")->members())
        if (member.key() == language || (sourceLanguage && member.key() == *sourceLanguage))
            kept.emplace_back(member.key(), member.value);
    filtered = OrderedJSON::object(std::move(kept));
    std::vector<OrderedJSON::Member> members;
    // The entry's other members are carried over in their order; only the localizations are
    // swapped for the filtered ones.
    for (const auto& member : value.members())
        members.emplace_back(member.key(), member.key() == "localizations" ? filtered : member.value);
    return OrderedJSON::object(std::move(members));
}

std::optional<std::string> mergedCatalog(const std::string& language, const std::string& oldBytes,
                                         const std::string& newBytes) {
    OrderedJSON merged;
    OrderedJSON fresh;
    try {
        merged = OrderedJSON::parse(oldBytes);
        fresh = OrderedJSON::parse(newBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    OrderedJSON* oldStrings = merged.lookup("strings");
    const OrderedJSON* newStrings = fresh.lookup("strings");
    if (!merged.isObject() || !fresh.isObject() || oldStrings == nullptr || newStrings == nullptr ||
        !oldStrings->isObject() || !newStrings->isObject())
        return std::nullopt;

    // Entries are found through an index of each side's keys, not a scan of every entry per key: a
    // catalog of tens of thousands of keys is merged in time that grows with its size, not its square.
    const MemberIndex oldKeys(*oldStrings);
    const MemberIndex newKeys(*newStrings);
    // Changes and additions are gathered before the old tree is touched, and the changes are
    // applied first, so each stored place still points at its entry when it is used.
    std::vector<std::pair<std::size_t, OrderedJSON>> changed; // the old entry's place, the localization
    for (const auto& member : oldStrings->members()) {
        const auto imported = newKeys.find(member.key());
        if (!imported) continue;
        // An imported entry without the language leaves the old entry alone. For "de", with old
        // keys A and B and new keys A (de), B (no de) and C (de): A gets the new "de", B stays,
        // and C is added.
        if (const OrderedJSON* localization = localizationIn(&newStrings->members()[*imported].value, language))
            changed.emplace_back(*oldKeys.find(member.key()), *localization);
    }
    // Without a source language in the new file, an added key keeps the imported language alone.
    std::optional<std::string> sourceLanguage;
    if (const OrderedJSON* source = fresh.lookup("sourceLanguage"); source != nullptr && source->isString())
        sourceLanguage = std::string(source->text());
    std::vector<std::pair<std::string, OrderedJSON>> added;
    for (const auto& member : newStrings->members())
        if (!oldKeys.find(member.key()) && localizationIn(&member.value, language) != nullptr)
            added.emplace_back(std::string(member.key()), importedEntry(member.value, language, sourceLanguage));

    for (const auto& [at, localization] : changed)
        StringCatalog::putLocalization(oldStrings->members()[at].value, language, localization);
    for (auto& [key, entry] : added)
        oldStrings->set(key, std::move(entry));
    return OrderedJSON::fileText(merged, oldBytes);
}

} // namespace

void ProjectStrings::mergeImportedCatalogs(const std::string& language, const CatalogSnapshot& before,
                                           const std::string& projectFolder) {
    if (before.empty()) return;
    for (const auto& [path, newBytes] : catalogSnapshot(projectFolder)) {
        const auto old = before.find(path);
        // A catalog the import created has no old text to merge into, so it stays as it is.
        if (old == before.end() || old->second == newBytes) continue;
        const auto merged = mergedCatalog(language, old->second, newBytes);
        if (!merged) continue;
        try {
            CatalogFile::replace(path, *merged);
        } catch (const std::exception&) {
            // Left as the import wrote it.
        }
    }
}

} // namespace lumo
