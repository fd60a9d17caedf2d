/*
 * Writes translated texts into an Xcode project by way of a fresh export that is edited and
 * imported again. writeTranslations holds the project's lock from the first export to the last,
 * because its steps share one export folder and the project's own catalogs. It checks the texts of
 * all languages first, then takes one language at a time through editing its XLIFF, a snapshot of
 * the catalogs, the import and the merge. The check compares two states of the project: the fresh
 * export and this object, which the texts were drafted against.
 */
#include "apptext/LocalizationRunner.h"
#include "apptext/NormalizedPath.h"
#include "apptext/ProjectLock.h"
#include "apptext/ProjectStrings.h"
#include "apptext/StringCatalog.h"
#include "apptext/XLIFF.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <filesystem>
#include <pugixml.hpp>
#include <set>
#include <unordered_map>

namespace lumo {

namespace {

// Why the text can't be written into the fresh export, or none.
std::optional<std::string> projectWriteProblem(const ProjectStrings& fresh, const ProjectStrings& drafted,
                                               const std::string& language, const std::string& key,
                                               const std::string& text) {
    // The order decides which reason is reported when several apply: a language or text that can't
    // be written at all comes before a complaint about the wording.
    if (language == fresh.sourceLanguage()) return StringCatalog::sourceLanguageReason;
    const auto entry = fresh.entry(key, language);
    if (!entry) return StringCatalog::unavailableReason;
    if (entry->hasVariations) return "This text has plural or device forms. Translate it in Xcode.";
    const auto table = fresh.units().find(language);
    const XLIFF::Unit* unit = nullptr;
    if (table != fresh.units().end())
        if (const auto found = table->second.find(key); found != table->second.end()) unit = &found->second;
    // The draft was made for the source text this older object holds, so it fits only while the
    // fresh export has the same one. If "Save" has become "Save %@" since, the draft is turned
    // down here, before its placeholders are compared. A key without a unit or without an older
    // entry gets the same answer.
    const auto seen = drafted.entry(key, language);
    if (unit == nullptr || !seen || unit->source != seen->source) return StringCatalog::sourceChangedReason;
    if (const auto problems = StringCatalog::translationProblem(unit->source, text); !problems.empty())
        return Text::joined(problems, "; ");
    if (!Text::isValidUTF8(text)) return "The translation isn't valid UTF-8 text.";
    return std::nullopt;
}

// The trans-unit gets exactly one target, right after its source, holding the text.
bool setTarget(pugi::xml_node unit, const std::string& text) {
    pugi::xml_node source;
    std::vector<pugi::xml_node> targets;
    for (pugi::xml_node child = unit.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (!source && XLIFF::localName(child) == "source") source = child;
        if (XLIFF::localName(child) == "target") targets.push_back(child);
    }
    // Nothing has been changed yet when there is no source, so false means the element is as it
    // was.
    if (!source) return false;
    // Targets were gathered first because removing a child during the walk would cut the link to
    // its next sibling.
    for (const auto& target : targets)
        unit.remove_child(target);
    pugi::xml_node target = unit.insert_child_after("target", source);
    target.append_child(pugi::node_pcdata).set_value(text.c_str());
    target.append_attribute("state").set_value("translated");
    return true;
}

} // namespace

void ProjectStrings::applyTranslations(const std::map<std::string, std::string>& texts, XLIFF& xliff) {
    // The first unit of each key and of each file and id, found once: a language of tens of thousands
    // of texts is then checked and set in time that grows with its size, not with its square.
    std::unordered_map<std::string, std::size_t> firstOfKey;
    std::unordered_map<std::string, std::size_t> firstOfPlace; // file, NUL, id (XML holds no NUL)
    for (std::size_t at = 0; at < xliff.units.size(); ++at) {
        const XLIFF::Unit& unit = xliff.units[at];
        firstOfKey.try_emplace(XLIFF::unitKey(unit, xliff.primaryFile), at);
        // The NUL keeps the two parts apart: file "ab" with id "c" and file "a" with id "bc" would
        // otherwise both become "abc".
        firstOfPlace.try_emplace(unit.file + '\0' + unit.id, at);
    }
    // This loop only checks, so a bad text throws while the document and its units are still
    // untouched.
    for (const auto& [key, text] : texts) {
        const auto found = firstOfKey.find(key);
        if (found == firstOfKey.end() || !xliff.units[found->second].translatable)
            throw LumoError::badData(key + ": No translatable form for this language.");
        const XLIFF::Unit& unit = xliff.units[found->second];
        if (const auto problems = StringCatalog::translationProblem(unit.source, text); !problems.empty())
            throw LumoError::badData(key + ": " + Text::joined(problems, "; "));
    }
    for (const auto& file : XLIFF::elementsNamed(*xliff.doc, "file")) {
        const std::string fileName = file.attribute("original").value();
        for (const auto& element : XLIFF::elementsNamed(file, "trans-unit")) {
            const std::string id = element.attribute("id").value();
            XLIFF::Unit named;
            named.file = fileName;
            named.id = id;
            const std::string key = XLIFF::unitKey(named, xliff.primaryFile);
            const auto text = texts.find(key);
            // A key may match more than one element, and every match gets the target, while
            // elements without a wanted text keep theirs.
            if (text == texts.end() || !setTarget(element, text->second)) continue;
            if (const auto unit = firstOfPlace.find(fileName + '\0' + id); unit != firstOfPlace.end()) {
                xliff.units[unit->second].target = text->second;
                xliff.units[unit->second].state = "translated";
            }
        }
    }
}

std::shared_ptr<const AppStrings> ProjectStrings::writeTranslations(const Translations& translations,
                                                                    std::stop_token stop) const {
    ProjectLock lock(normalizedPath(path_));
    lock.acquire();
    std::set<std::string> languages;
    for (const auto& [language, table] : units_)
        languages.insert(language);
    for (const auto& [language, texts] : translations)
        languages.insert(language);
    const std::vector<std::string> written(languages.begin(), languages.end());

    // The refresh flag is true, so the texts are checked against the project's present sources and
    // not against a cached export.
    const auto fresh = load(path_, appID_, written, true, stop);
    for (const auto& [language, texts] : translations)
        for (const auto& [key, text] : texts)
            if (const auto problem = projectWriteProblem(*fresh, *this, language, key, text))
                throw LumoError::badData(key + ": " + *problem);

    const std::string folder = cacheFolder(appID_, path_);
    const std::string projectFolder = std::filesystem::path(path_).parent_path().string();
    const auto runner = LocalizationRunner::shared();
    for (const auto& [language, texts] : translations) { // ascending
        // A language with no texts is exported and loaded with the others but needs no import.
        if (texts.empty()) continue;
        const std::string package = folder + "/" + language + ".xcloc";
        const std::string document = package + "/Localized Contents/" + language + ".xliff";
        XLIFF xliff = XLIFF::read(document);
        applyTranslations(texts, xliff);
        XLIFF::write(document, *xliff.doc);
        // The snapshot has to be taken inside the loop, right before the import. Taken once for
        // all languages, it would lack what the earlier ones wrote, and the merge, which rebuilds
        // changed catalogs from it, would drop their texts again.
        const CatalogSnapshot before = catalogSnapshot(projectFolder);
        runner->importLocalizations(path_, package, stop);
        mergeImportedCatalogs(language, before, projectFolder);
    }
    // The export made above predates the imports, so the result comes from another one.
    return load(path_, appID_, written, true, stop);
}

} // namespace lumo
