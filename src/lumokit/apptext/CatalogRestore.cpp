/*
 * Takes the bytes and dates of a folder's catalogs on construction and puts them back on
 * destruction, so the object's lifetime must enclose the work that may change them. The restore
 * walks the folder again, copies each differing catalog into the private folder, and only then
 * replaces or removes it. Dates follow once all the bytes are back.
 */
#include "apptext/CatalogRestore.h"

#include "apptext/CatalogFile.h"
#include "apptext/FileBytes.h"
#include "base/LumoError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace lumo {

namespace fs = std::filesystem;

namespace {

std::string temporaryFolder() {
    const char* temporary = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset, empty or relative one gives /tmp.
    return temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
}

[[noreturn]] void throwNoBackup(const std::string& where, const std::string& reason) {
    throw LumoError::badData(
        "Couldn't make a private folder in " + where +
        " to keep the String Catalogs in while xcodebuild runs (" + reason +
        "), so the export didn't start. Free some space there or set TMPDIR to a writable "
        "folder, then try again.");
}

} // namespace

// The member order matters: before_ must be filled before dates_, which is read for its paths.
CatalogRestore::CatalogRestore(const std::string& folder)
    : folder_(folder), before_(catalogSnapshot(folder)), dates_(catalogDates(before_)) {
    const std::string temporary = temporaryFolder();
    std::string pattern = temporary + "/lumo-restore-XXXXXX";
    // mkdtemp overwrites the six X's in place, so afterwards the pattern holds the folder's real
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) throwNoBackup(temporary, std::strerror(errno));
    backup_ = pattern;
    // A folder that takes no file would let the restore skip every catalog.
    try {
        writeFileAtomically(backup_ + "/probe", "probe");
        fs::remove(backup_ + "/probe");
    } catch (const std::exception& error) {
        // The destructor doesn't run when the constructor throws, so the folder is removed here.
        fs::remove_all(backup_);
        throwNoBackup(temporary, error.what());
    }
}

CatalogRestore::~CatalogRestore() {
    restore();
    std::error_code error;
    fs::remove_all(backup_, error);
}

bool CatalogRestore::keep(const std::string& path, const std::string& bytes) {
    // The counter keeps catalogs of the same name from different folders apart; "1.xcstrings.path"
    // records where "1.xcstrings" belongs.
    const std::string copy = backup_ + "/" + std::to_string(++kept_) + ".xcstrings";
    try {
        writeFileAtomically(copy, bytes);
        writeFileAtomically(copy + ".path", path);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void CatalogRestore::restore() {
    for (const auto& [path, bytes] : catalogSnapshot(folder_)) {
        const auto earlier = before_.find(path);
        if (earlier != before_.end() && earlier->second == bytes) continue;
        if (!keep(path, bytes)) continue;
        if (earlier != before_.end()) {
            try {
                CatalogFile::replace(path, earlier->second);
            } catch (const std::exception&) {
                // A catalog that can't be put back stays as the tool left it.
            }
        } else {
            ::unlink(path.c_str());
        }
    }
    // Replacing a file gives it a new modification time, so this must come last. A catalog removed
    // since only sets the error, which is ignored.
    for (const auto& [path, date] : dates_) {
        std::error_code error;
        fs::last_write_time(path, date, error);
    }
}

} // namespace lumo
