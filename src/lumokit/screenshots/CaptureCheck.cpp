/*
 * Keeps what was found in each image as a JSON record and later decides whether a finding still
 * holds for the file on disk. A writer has its path vetted, takes the lock file, then writes;
 * `update` also reads inside the lock, so read, merge and write form one step. `load` alone takes
 * no lock and relies on the rename to show it a finished file. `finishedImageIssues` only
 * compares: images on disk against expected counts and an already loaded record.
 */
#include "screenshots/CaptureCheck.h"

#include "apptext/FileBytes.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/ScreenshotPaths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lumo {

namespace {

constexpr const char* captureEntryRecord = "CaptureCheck.Entry";
// Records list a few hundred images at most.
constexpr std::size_t recordFileLimit = 16u << 20;

// Throws before any lock or record file is made. `lstat` looks at the entry itself, where `stat`
// would follow the link. A path it can't look at passes, so a record can be written for the first
// time.
std::string captureRecordPath(const std::string& folder, const std::string& fileName) {
    const std::string path = ScreenshotPaths::child(folder, fileName);
    if (path.empty())
        throw LumoError::badData("\"" + fileName + "\" isn't a plain file name for a capture record.");
    for (const std::string& place : {folder, path}) {
        struct stat status {};
        if (::lstat(place.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            throw LumoError::badData(place +
                                     " is a symbolic link; Lumo doesn't write through links. "
                                     "Replace it with a real folder or file and run the check again.");
    }
    return path;
}

// An exclusive lock on "<folder>/.<name>.lock" for one read, merge and write.
class RecordLock {
public:
    RecordLock(const std::string& folder, const std::string& fileName) {
        const std::string path = folder + "/." + fileName + ".lock";
        // The lock file stays behind on purpose: deleting it could leave two writers holding locks
        // on different files of the same name. O_NOFOLLOW makes the open fail on a link, and
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it
        // the lock.
        descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0)
            throw std::system_error(errno, std::generic_category(), "Couldn't create " + path);
        while (::flock(descriptor_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            // The destructor doesn't run when a constructor throws, so the descriptor is closed
            // here; errno is saved first because `close` may change it.
            const int error = errno;
            ::close(descriptor_);
            throw std::system_error(error, std::generic_category(), "Couldn't lock " + path);
        }
    }
    ~RecordLock() {
        ::flock(descriptor_, LOCK_UN);
        ::close(descriptor_);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

private:
    int descriptor_ = -1;
};

void writeCaptureRecord(const CaptureCheck& record, const std::string& path) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : record.entries)
        entries.push_back(entry.toJSON());
    const nlohmann::json document{{"entries", std::move(entries)}};
    // By default `dump` throws on text that isn't valid UTF-8; the replace handler writes U+FFFD
    // for the bad bytes instead.
    writeFileAtomically(path, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

} // namespace

nlohmann::json CaptureCheck::Entry::toJSON() const {
    nlohmann::json out{{"file", file}, {"modified", modified}, {"size", size}, {"problems", problems}};
    recordjson::putOptional(out, "language", language);
    return out;
}

CaptureCheck::Entry CaptureCheck::Entry::fromJSON(const nlohmann::json& in) {
    using namespace recordjson;
    requireObject(in, captureEntryRecord);
    return {requiredText(in, captureEntryRecord, "file"), requiredNumber(in, captureEntryRecord, "modified"),
            requiredInteger(in, captureEntryRecord, "size"),
            requiredTexts(in, captureEntryRecord, "problems"),
            optionalText(in, captureEntryRecord, "language")};
}

const CaptureCheck::Entry* CaptureCheck::match(const std::string& image,
                                               const std::optional<ScreenshotFiles::Stamp>& stamp) const {
    if (!stamp) return nullptr;
    const std::string path = ScreenshotPaths::standardized(image);
    // The stamp is compared first, so paths are standardized only for entries that already fit.
    // The returned pointer leads into `entries` and lasts only until that vector changes.
    for (const auto& entry : entries)
        if (entry.modified == stamp->modified && entry.size == stamp->size &&
            ScreenshotPaths::standardized(entry.file) == path)
            return &entry;
    return nullptr;
}

std::optional<CaptureCheck> CaptureCheck::load(const std::string& folder, const std::string& fileName) {
    const std::string path = ScreenshotPaths::child(folder, fileName);
    if (path.empty()) return std::nullopt;
    const auto text = readFileText(path, recordFileLimit);
    if (!text) return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value, which is no object. The order
    // of the tests matters: indexing a const object by a missing key is undefined.
    const auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("entries") || !parsed["entries"].is_array())
        return std::nullopt;
    // One entry that doesn't decode costs the whole record, not just itself.
    try {
        CaptureCheck record;
        for (const auto& entry : parsed["entries"])
            record.entries.push_back(Entry::fromJSON(entry));
        return record;
    } catch (const LumoError&) {
        return std::nullopt;
    }
}

void CaptureCheck::save(const CaptureCheck& record, const std::string& folder, const std::string& fileName) {
    const std::string path = captureRecordPath(folder, fileName);
    RecordLock lock(folder, fileName);
    writeCaptureRecord(record, path);
}

// `change` runs while the lock is held, so it must not call `save` or `update` for the same
// record: that would open the lock file anew and wait forever for its own caller. If `change`
// throws, the lock is released and the record stays as it was.
CaptureCheck CaptureCheck::update(const std::string& folder, const std::string& fileName,
                                  const std::function<CaptureCheck(std::optional<CaptureCheck>)>& change) {
    const std::string path = captureRecordPath(folder, fileName);
    RecordLock lock(folder, fileName);
    CaptureCheck record = change(load(folder, fileName));
    writeCaptureRecord(record, path);
    return record;
}

void CaptureCheck::replaceEntries(const std::string& folder, const std::string& fileName,
                                  const std::vector<Entry>& fresh) {
    // With old entries for a and b and fresh ones for b and c, the result is old a, then fresh b
    // and c. Files are compared by their exact text here, not standardized as in `match`.
    update(folder, fileName, [&](std::optional<CaptureCheck> old) {
        CaptureCheck merged;
        if (old)
            for (auto& entry : old->entries)
                if (std::none_of(fresh.begin(), fresh.end(), [&](const Entry& now) { return now.file == entry.file; }))
                    merged.entries.push_back(std::move(entry));
        merged.entries.insert(merged.entries.end(), fresh.begin(), fresh.end());
        return merged;
    });
}

FinishedImageIssues finishedImageIssues(const std::vector<std::string>& locales,
                                        const std::vector<std::string>& devices, const std::string& folder,
                                        const std::map<std::string, int64_t>& expected,
                                        const std::optional<CaptureCheck>& review) {
    FinishedImageIssues issues;
    for (const auto& locale : locales) {
        for (const auto& device : devices) {
            const auto images = ScreenshotFiles::localeImages({device}, folder, locale);
            const std::string key = locale + "/" + device;
            const auto wanted = expected.find(key);
            const int64_t count = wanted == expected.end() ? 0 : wanted->second;
            // An empty set is an issue even when nothing is expected, as "0 of 0 images"; 4 images
            // where 5 are expected give "4 of 5 images".
            if (images.empty() || static_cast<int64_t>(images.size()) != count)
                issues.setIssues.push_back(key + ": " + std::to_string(images.size()) + " of " +
                                           std::to_string(count) + " images");
            for (const auto& image : images) {
                const std::string relative = ScreenshotFiles::relativePath(image, folder);
                // Without a record, or once the stamp has changed, there is no entry and the image
                // counts as not reviewed.
                const auto* entry =
                    review ? review->match(image, ScreenshotFiles::fileStamp(image)) : nullptr;
                if (entry == nullptr)
                    issues.imageIssues.push_back(relative + ": not reviewed since it last changed");
                else if (!entry->problems.empty())
                    issues.imageIssues.push_back(relative + ": " + Text::joined(entry->problems, " "));
            }
        }
    }
    return issues;
}

} // namespace lumo
