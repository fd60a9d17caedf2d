/*
 * Walks a folder tree and reads its catalogs into a map by path, then looks up the dates of the
 * paths in such a map. Failures shrink the result instead of being reported, so an empty map may
 * also mean that the folder couldn't be opened.
 */
#include "apptext/CatalogSnapshot.h"

#include "apptext/CatalogFile.h"
#include "apptext/FileBytes.h"

#include <set>

namespace lumo {

namespace fs = std::filesystem;

CatalogSnapshot catalogSnapshot(const std::string& folder) {
    static const std::set<std::string> skipped{".git", ".build", "build", "DerivedData", "Pods",
                                               "Carthage", "node_modules", ".agent-scratch", ".swiftpm"};
    CatalogSnapshot snapshot;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return snapshot;
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        // A walk that fails midway keeps what it has gathered.
        if (error) break;
        const fs::directory_entry& entry = *walk;
        std::error_code kind;
        const bool isFolder = entry.is_directory(kind) && !kind;
        if (isFolder && skipped.contains(entry.path().filename().string())) {
            // Moving on to the next entry would otherwise still descend into this folder.
            walk.disable_recursion_pending();
            continue;
        }
        if (entry.path().extension() != ".xcstrings") continue;
        // Keys begin with the folder as the caller spelled it, so two snapshots match up only when
        // made with the same spelling.
        if (auto bytes = readFileText(entry.path().string(), CatalogFile::maximumSize))
            snapshot.emplace(entry.path().string(), std::move(*bytes));
    }
    return snapshot;
}

CatalogDates catalogDates(const CatalogSnapshot& snapshot) {
    CatalogDates dates;
    for (const auto& [path, bytes] : snapshot) {
        std::error_code error;
        const auto date = fs::last_write_time(path, error);
        if (!error) dates.emplace(path, date);
    }
    return dates;
}

} // namespace lumo
