#include "apptext/CatalogDocument.h"
#include "apptext/CatalogFile.h"
#include "apptext/OrderedJSON.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <map>
#include <set>
#include <vector>

namespace lumo {

namespace {

// Why the text may not be written over the catalog as the file holds it now, or none.
std::optional<std::string> catalogWriteProblem(const CatalogDocument& current,
                                               const std::string& currentSource, const StringCatalog& held,
                                               const std::string& language, const std::string& key,
                                               const std::string& text) {
    if (language == currentSource) return StringCatalog::sourceLanguageReason;
    const auto position = current.strings().find(key);
    if (!position) return StringCatalog::unavailableReason;
    FlatJSON member;
    current.readEntry(*position, member);
    // The key as the file spells it: a canonically equivalent spelling finds the same entry.
    const auto entry = StringCatalog::readEntry(current.entryKey(*position), member.root(), currentSource);
    if (!entry) return StringCatalog::unavailableReason;
    if (entry->hasVariations) return StringCatalog::variationsReason;
    const auto localizations = member.root().lookup("localizations");
    const auto localization = localizations ? localizations->lookup(language) : std::nullopt;
    if (localization && localization->lookup("variations")) return StringCatalog::variationsReason;
    const auto heldEntry = held.entry(key, language);
    if (!heldEntry || heldEntry->source != entry->source) return StringCatalog::sourceChangedReason;
    if (const auto problems = StringCatalog::translationProblem(entry->source, text); !problems.empty())
        return Text::joined(problems, "; ");
    // Bytes that are no text would leave a catalog no JSON reader accepts.
    if (!Text::isValidUTF8(text)) return "The translation isn't valid UTF-8 text.";
    return std::nullopt;
}

OrderedJSON translatedLocalization(const std::string& text) {
    return OrderedJSON::object(
        {{"stringUnit", OrderedJSON::object({{"state", OrderedJSON::string("translated")},
                                             {"value", OrderedJSON::string(text)}})}});
}

} // namespace

// Under the catalog's lock from the first read to the last write, so that two writers (the window
// and an agent's server) never lose each other's translations. Only the changed entries are read
// into trees; the others are copied as they stand. When the file is still the one this snapshot was
// read from, the snapshot returned is this one with the changed entries read again.
std::shared_ptr<const AppStrings> StringCatalog::writeTranslations(const Translations& translations,
                                                                   std::stop_token) const {
    const CatalogFile file = CatalogFile::forWriting(path_);
    const CatalogFile::Lock lock(file);
    // The file unchanged since it was opened is written from the bytes read then.
    std::optional<CatalogFile::Stamp> stamp = CatalogFile::stamp(path_);
    std::shared_ptr<const FileBytes> held = opened_;
    if (!held || !stamp || stamp != stamp_) {
        CatalogFile::Stamp read;
        held = std::make_shared<const FileBytes>(CatalogFile::read(path_, &read));
        stamp = read;
    }
    const std::string_view bytes = held->view();
    const CatalogDocument current(bytes);
    if (!current.isObject()) throw LumoError::badData(path_ + " isn't a String Catalog");
    const std::string currentSource = current.sourceLanguage();

    std::map<std::size_t, std::vector<std::pair<std::string, std::string>>>
        changes; // position -> language, text
    for (const auto& [language, texts] : translations)
        for (const auto& [key, text] : texts) {
            if (const auto problem = catalogWriteProblem(current, currentSource, *this, language, key, text))
                throw LumoError::badData(key + ": " + *problem);
            changes[*current.strings().find(key)].emplace_back(language, text);
        }

    std::set<std::size_t> changing;
    for (const auto& change : changes)
        changing.insert(change.first);
    std::map<std::size_t, OrderedJSON> rewritten;
    CatalogFile::Replacement replacement(file, bytes);
    OrderedJSON::Output output([&](std::string_view piece) { replacement.write(piece); });
    current.write(
        bytes, changing,
        [&](std::size_t position, OrderedJSON& entry) {
            for (const auto& [language, text] : changes.at(position))
                putStringUnitInEntry(entry, language, translatedLocalization(text));
            rewritten.emplace(position, entry);
        },
        output);
    // Made while the disk takes the new bytes.
    const auto written = stamp_ == stamp ? withEntries(rewritten) : nullptr;
    replacement.commit();
    if (written == nullptr) return open(path_);
    written->stamp_ = CatalogFile::stamp(path_);
    written->opened_.reset();
    return written;
}

// Only languages other than the source are written, so the entries themselves (their source texts,
// comments and forms) stay as they were; the rewritten entries' localizations are read again.
std::shared_ptr<StringCatalog>
StringCatalog::withEntries(const std::map<std::size_t, OrderedJSON>& rewritten) const {
    auto catalog = std::make_shared<StringCatalog>(*this);
    FlatJSON read;
    for (const auto& [position, entry] : rewritten) {
        read.read(entry.render(2, ": "));
        catalog->readLocalizations(position, read.root(), true);
    }
    catalog->listLanguages();
    return catalog;
}

void StringCatalog::putStringUnitInEntry(OrderedJSON& entry, std::string_view language,
                                         const OrderedJSON& localization) {
    if (!entry.isObject()) return;
    if (entry.lookup("localizations") == nullptr) entry.set("localizations", OrderedJSON::object());
    entry.modify({"localizations"},
                 [&](OrderedJSON& localizations) { putStringUnit(localizations, language, localization); });
}

void StringCatalog::putStringUnit(OrderedJSON& localizations, std::string_view language,
                                  const OrderedJSON& localization) {
    const OrderedJSON* unit = localization.lookup("stringUnit");
    // The language's other members (such as "variations") stay as they were.
    if (OrderedJSON* existing = localizations.lookup(language)) {
        if (unit != nullptr) existing->set("stringUnit", *unit);
        return;
    }
    OrderedJSON added = OrderedJSON::object();
    if (unit != nullptr) added.set("stringUnit", *unit);
    localizations.set(language, std::move(added));
}

void StringCatalog::putLocalization(OrderedJSON& entry, std::string_view language,
                                    const OrderedJSON& localization) {
    if (!entry.isObject()) return;
    if (entry.lookup("localizations") == nullptr) entry.set("localizations", OrderedJSON::object());
    entry.modify({"localizations"},
                 [&](OrderedJSON& localizations) { localizations.set(language, localization); });
}

} // namespace lumo
