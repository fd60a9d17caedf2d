#pragma once

#include "apptext/AppStrings.h"
#include "apptext/CatalogSnapshot.h"
#include "apptext/XLIFF.h"

#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

// An Xcode project's interface strings, read from the XLIFF documents of its localization export.
// The export is cached per app and project beside the database and reused while it is young
// (15 minutes), holds every wanted language and was made from the same project sources.
class ProjectStrings final : public AppStrings {
public:
    // language -> key -> unit
    using Units = std::map<std::string, std::map<std::string, XLIFF::Unit>>;
    // language -> key -> entry
    using LocalEntries = std::map<std::string, std::map<std::string, Entry>>;

    // Beside the database: "Strings/<sha256 of appID, line feed, normalized project path>".
    static std::string cacheFolder(const std::string& appID, const std::string& projectPath);
    // The strings of the project (an .xcodeproj), exported afresh unless the cache can be used.
    // Only called with the project's lock held. The extra language codes are checked.
    static std::shared_ptr<const ProjectStrings> load(const std::string& path, const std::string& appID,
                                                      const std::vector<std::string>& extra, bool refresh,
                                                      std::stop_token stop = {});
    // load, under the project's lock.
    static std::shared_ptr<const ProjectStrings> openLocked(const std::string& path, const std::string& appID,
                                                            const std::vector<std::string>& extra, bool refresh,
                                                            std::stop_token stop = {});
    static std::shared_ptr<const ProjectStrings> fromExport(const std::string& projectPath, const std::string& appID,
                                                            const std::string& folder);

    // Sets the texts (key -> text) as "translated" targets in the document and its units. Every
    // text is checked before the document changes: LumoError::badData "<key>: <reason>".
    static void applyTranslations(const std::map<std::string, std::string>& texts, XLIFF& xliff);
    // After an import of one language: every catalog the import changed is rebuilt from its content
    // before the import, taking over only that language's localizations and the new keys that have
    // one. Never fails; a catalog that can't be merged stays as the import left it.
    static void mergeImportedCatalogs(const std::string& language, const CatalogSnapshot& before,
                                      const std::string& projectFolder);

    const std::string& path() const override { return path_; }
    const std::string& sourceLanguage() const override { return sourceLanguage_; }
    const std::vector<Entry>& entries() const override { return entries_; }
    const std::vector<std::string>& languages() const override { return languages_; }
    const std::vector<Entry>& entriesFor(const std::string& language) const override;
    std::optional<Entry> entry(const std::string& key, const std::string& language) const override;
    std::optional<std::string> lockReason(const std::string& key, const std::string& language) const override;
    std::optional<Translation> translation(const std::string& key, const std::string& language) const override;
    // Exports afresh under the project's lock, checks every text, writes them into the export and
    // imports it language by language (ascending), then returns the project exported again.
    std::shared_ptr<const AppStrings> writeTranslations(const Translations& translations,
                                                        std::stop_token stop = {}) const override;
    bool isProjectExport() const override { return true; }

    const std::string& appID() const { return appID_; }
    const Units& units() const { return units_; }
    const LocalEntries& local() const { return local_; }

private:
    ProjectStrings() = default;

    std::string path_;
    std::string sourceLanguage_ = "en";
    std::vector<Entry> entries_;
    std::string appID_;
    Units units_;
    LocalEntries local_;
    std::vector<std::string> languages_;
    std::map<std::string, std::vector<Entry>> localLists_; // local_ as sorted lists
};

} // namespace lumo
