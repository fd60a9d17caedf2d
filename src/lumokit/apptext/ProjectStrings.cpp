/*
 * Answers questions about the translatable texts of one Xcode project from an export kept in a
 * cache folder. load decides whether the cached export still fits the sources or has to be made
 * again, and fromExport turns its packages into tables per language, which the lookups then read.
 * load takes no lock itself; openLocked holds the project's lock around it. The finished object is
 * handed out as const.
 */
#include "apptext/ProjectStrings.h"

#include "apptext/FileBytes.h"
#include "apptext/LanguageCode.h"
#include "apptext/LocalizationRunner.h"
#include "apptext/NormalizedPath.h"
#include "apptext/ProjectFinder.h"
#include "apptext/ProjectLock.h"
#include "apptext/StringCatalog.h"
#include "base/Hashing.h"
#include "base/LumoError.h"
#include "base/PrivateFolders.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace lumo {

namespace fs = std::filesystem;

namespace {

// An export this much older is made again, even from the same sources.
constexpr double cacheLifetime = 900;

std::vector<std::string> wantedLanguages(const std::string& projectPath, const std::vector<std::string>& extra) {
    std::set<std::string> wanted;
    // Regions the project file names that are no language code can't be exported.
    for (const auto& region : ProjectFinder::knownRegions(projectPath))
        if (isLanguageCode(region)) wanted.insert(region);
    for (const auto& code : extra) {
        requireLanguageCode(code);
        wanted.insert(code);
    }
    // Erased after both sources are merged, so an extra that names the development region goes
    // too. With regions en, Base and fr, extras fr and ja, and development region en, the result
    // is fr and ja.
    wanted.erase("Base");
    wanted.erase(ProjectFinder::developmentRegion(projectPath).value_or("en"));
    // The result is never empty, so the export has a language to work on and the completeness
    // check in load has something to look for.
    if (wanted.empty()) return {"de"};
    return {wanted.begin(), wanted.end()};
}

// A missing folder gives an empty set, which load takes as an incomplete export. The 6 characters
// cut off are ".xcloc": "pt-BR.xcloc" gives "pt-BR".
std::set<std::string> presentLanguages(const std::string& folder) {
    std::set<std::string> present;
    std::error_code error;
    for (fs::directory_iterator listing(folder, error), end; !error && listing != end; listing.increment(error)) {
        const std::string name = listing->path().filename().string();
        if (name.ends_with(".xcloc")) present.insert(name.substr(0, name.size() - 6));
    }
    return present;
}

bool isYoung(const std::string& folder) {
    std::error_code error;
    // The age comes from the folder's own modification time, in seconds, so the limit of 900 is 15
    // minutes. A missing folder isn't young.
    const auto made = fs::last_write_time(folder, error);
    if (error) return false;
    const auto age = std::chrono::duration<double>(fs::file_time_type::clock::now() - made).count();
    return age <= cacheLifetime;
}

bool translatableUnit(const XLIFF::Unit& unit) {
    return unit.translatable && StringCatalog::isTranslatableText(unit.source);
}

StringCatalogEntry entryOf(const std::string& key, const XLIFF::Unit& unit) {
    return {key, unit.source, unit.note, false};
}

} // namespace

std::string ProjectStrings::cacheFolder(const std::string& appID, const std::string& projectPath) {
    const std::string database = LumoStore::defaultPath();
    const fs::path beside = fs::path(database).parent_path();
    // The line break between the two parts keeps "ab" with "c" apart from "a" with "bc", which
    // would otherwise hash to the same name.
    return (beside / "Strings" / sha256Hex(appID + "\n" + normalizedPath(projectPath))).string();
}

std::shared_ptr<const ProjectStrings> ProjectStrings::load(const std::string& path, const std::string& appID,
                                                           const std::vector<std::string>& extra, bool refresh,
                                                           std::stop_token stop) {
    const std::string projectPath = normalizedPath(path);
    // Without this, the fingerprint would walk whatever folder the missing project would be in.
    std::error_code missing;
    if (!fs::is_directory(projectPath, missing))
        throw LumoError::notFound("No Xcode project at " + path + ". Choose the project again (.xcodeproj).");
    const std::string folder = cacheFolder(appID, projectPath);
    const auto wanted = wantedLanguages(projectPath, extra);
    const auto present = presentLanguages(folder);
    const bool young = isYoung(folder);
    // Taken before the export: a source edited while the export runs leaves the older fingerprint
    // behind, and the next load exports again. If a source can't be read, this throws before the
    // cached export is touched.
    const std::string fingerprint = ProjectFinder::sourceFingerprint(projectPath);
    const bool complete = std::all_of(wanted.begin(), wanted.end(),
                                      [&](const std::string& language) { return present.contains(language); });
    if (!refresh && young && complete && readFileText(folder + "/source.sha256", 4096) == fingerprint)
        return fromExport(projectPath, appID, folder);

    std::error_code ignored;
    // Clears out packages of languages no longer wanted, which fromExport would otherwise read
    // along with the new ones.
    fs::remove_all(folder, ignored);
    createPrivateFolders(folder);
    LocalizationRunner::shared()->exportLocalizations(projectPath, wanted, folder, stop);
    // Written after the export, so an export that throws doesn't get its fingerprint recorded.
    writeFileAtomically(folder + "/source.sha256", fingerprint);
    return fromExport(projectPath, appID, folder);
}

std::shared_ptr<const ProjectStrings> ProjectStrings::openLocked(const std::string& path, const std::string& appID,
                                                                 const std::vector<std::string>& extra,
                                                                 bool refresh, std::stop_token stop) {
    // Released when this goes out of scope, after load has returned or thrown. Each opening of the
    // file has its own flock, so a caller that already holds the project's lock would wait here
    // for itself; such a caller needs load.
    ProjectLock lock(normalizedPath(path));
    lock.acquire();
    return load(path, appID, extra, refresh, stop);
}

std::shared_ptr<const ProjectStrings> ProjectStrings::fromExport(const std::string& projectPath,
                                                                 const std::string& appID,
                                                                 const std::string& folder) {
    std::shared_ptr<ProjectStrings> strings(new ProjectStrings());
    strings->path_ = projectPath;
    strings->appID_ = appID;
    // Collects over all languages, one entry per key. A later language replaces the source and
    // note of an earlier one, and the map leaves entries_ sorted by key.
    std::map<std::string, Entry> all;
    for (const auto& [language, document] : XLIFF::readExport(folder)) {
        strings->sourceLanguage_ = document.sourceLanguage;
        auto& table = strings->units_[language];
        auto& local = strings->local_[language];
        for (const auto& unit : document.units) {
            const std::string key = XLIFF::unitKey(unit, document.primaryFile);
            if (translatableUnit(unit)) all.insert_or_assign(key, entryOf(key, unit));
            table.insert_or_assign(key, unit);
        }
        // A later unit with the same key replaced the earlier one in the table, so the entries and
        // the targets are taken from the table.
        bool hasTarget = false;
        for (const auto& [key, unit] : table) {
            // One unit with a target is enough to list the language, even if that target is empty.
            // A language without targets keeps its tables but isn't listed.
            hasTarget = hasTarget || unit.target.has_value();
            if (translatableUnit(unit)) local.emplace(key, entryOf(key, unit));
        }
        auto& list = strings->localLists_[language];
        for (const auto& [key, entry] : local)
            list.push_back(entry);
        if (hasTarget) strings->languages_.push_back(language);
    }
    for (auto& [key, entry] : all)
        strings->entries_.push_back(std::move(entry));
    // The packages came in the order of their names, where "pt-BR.xcloc" stands before "pt.xcloc".
    std::sort(strings->languages_.begin(), strings->languages_.end());
    return strings;
}

const std::vector<AppStrings::Entry>& ProjectStrings::entriesFor(const std::string& language) const {
    // Lets an unknown language get a reference to an empty list that outlives the call.
    static const std::vector<Entry> none;
    const auto found = localLists_.find(language);
    return found == localLists_.end() ? none : found->second;
}

std::optional<AppStrings::Entry> ProjectStrings::entry(const std::string& key, const std::string& language) const {
    // local_ holds translatable units alone, so a key whose unit was filtered out is absent here
    // although translation may still find it.
    const auto table = local_.find(language);
    if (table == local_.end()) return std::nullopt;
    const auto found = table->second.find(key);
    if (found == table->second.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> ProjectStrings::lockReason(const std::string& key, const std::string& language) const {
    // Checked first, so the source language gets its own reason even for an unknown key. An absent
    // result means that nothing here locks the text.
    if (language == sourceLanguage_) return StringCatalog::sourceLanguageReason;
    const auto found = entry(key, language);
    if (!found) return StringCatalog::unavailableReason;
    if (found->hasVariations) return "This text has plural or device forms. Translate it in Xcode.";
    return std::nullopt;
}

std::optional<AppStrings::Translation> ProjectStrings::translation(const std::string& key,
                                                                   const std::string& language) const {
    // Reads the full table of units, not the filtered entries. An empty target counts as no
    // translation.
    const auto table = units_.find(language);
    if (table == units_.end()) return std::nullopt;
    const auto found = table->second.find(key);
    if (found == table->second.end()) return std::nullopt;
    const XLIFF::Unit& unit = found->second;
    if (!unit.target || unit.target->empty()) return std::nullopt;
    static const std::set<std::string> finished{"translated", "final", "signed-off"};
    // A unit without a state counts as finished; a state outside the set, such as "new", gives
    // "needs_review".
    const bool done = !unit.state || finished.contains(*unit.state);
    return Translation{*unit.target, done ? "translated" : "needs_review"};
}

} // namespace lumo
