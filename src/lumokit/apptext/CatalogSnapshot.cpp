#include "apptext/CatalogSnapshot.h"

#include "apptext/CatalogFile.h"
#include "apptext/FileBytes.h"

#include <cstdlib>
#include <set>
#include <unistd.h>

namespace lumo {

namespace fs = std::filesystem;

namespace {

// What the restore overwrites or removes, kept in a private folder while it works.
class RestoreBackup {
public:
    RestoreBackup() {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
                              "/lumo-restore-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    ~RestoreBackup() {
        if (folder_.empty()) return;
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    RestoreBackup(const RestoreBackup&) = delete;
    RestoreBackup& operator=(const RestoreBackup&) = delete;

    // False when the copy could not be kept: the file is then left alone.
    bool keep(const std::string& path, const std::string& bytes) {
        if (folder_.empty()) return false;
        const std::string copy = folder_ + "/" + std::to_string(++count_) + ".xcstrings";
        try {
            writeFileAtomically(copy, bytes);
            writeFileAtomically(copy + ".path", path);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

private:
    std::string folder_;
    int count_ = 0;
};

} // namespace

CatalogSnapshot catalogSnapshot(const std::string& folder) {
    static const std::set<std::string> skipped{".git", ".build", "build", "DerivedData", "Pods",
                                               "Carthage", "node_modules", ".agent-scratch", ".swiftpm"};
    CatalogSnapshot snapshot;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return snapshot;
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        if (error) break;
        const fs::directory_entry& entry = *walk;
        std::error_code kind;
        const bool isFolder = entry.is_directory(kind) && !kind;
        if (isFolder && skipped.contains(entry.path().filename().string())) {
            walk.disable_recursion_pending();
            continue;
        }
        if (entry.path().extension() != ".xcstrings") continue;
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

void restoreCatalogs(const CatalogSnapshot& before, const std::string& folder) {
    RestoreBackup backup;
    for (const auto& [path, bytes] : catalogSnapshot(folder)) {
        const auto earlier = before.find(path);
        if (earlier != before.end() && earlier->second == bytes) continue;
        if (!backup.keep(path, bytes)) continue;
        if (earlier != before.end()) {
            try {
                CatalogFile::replace(path, earlier->second);
            } catch (const std::exception&) {
                // A catalog that can't be put back stays as the tool left it.
            }
        } else {
            ::unlink(path.c_str());
        }
    }
}

void restoreCatalogDates(const CatalogDates& dates) {
    for (const auto& [path, date] : dates) {
        std::error_code error;
        fs::last_write_time(path, date, error);
    }
}

} // namespace lumo
