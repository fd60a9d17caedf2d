/*
 * Gives an agent pass a private folder that stays locked as long as its object lives, and clears
 * up folders whose owner is gone. The constructor creates and locks the folder under a hidden name
 * before renaming it to one that removeAbandoned looks for, and recordGroup notes the pass's
 * process group inside. When a later removeAbandoned obtains the lock, the owner no longer holds
 * it, so what is left of the group is ended and the folder removed.
 */
#include "app/model/agent/AgentPassFolder.h"

#include "base/RandomUUID.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace lumo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view passFolderPrefix = "Lumo-agent-";
constexpr const char* groupFileName = "group";

// Reads errno, so it has to be called before another system call can change it.
std::string passFolderFailure(const std::string& what, const std::string& path) {
    return "Couldn't " + what + " " + path + ": " + std::strerror(errno) + ".";
}

// The group id the folder records; none when it records none that could be a group.
std::optional<pid_t> recordedGroup(const std::string& folder) {
    const int file = ::open((folder + "/" + groupFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    char text[32];
    const ssize_t got = ::read(file, text, sizeof text);
    ::close(file);
    pid_t group = 0;
    // Parsing stops at the line break, so "4321\n" gives 4321 and no terminator is needed. Values
    // up to 1 are refused because kill would take 0 as the caller's own group and -1 as every
    // process it may signal.
    if (got <= 0 || std::from_chars(text, text + got, group).ec != std::errc() || group <= 1)
        return std::nullopt;
    return group;
}

// The living processes of the group, from /proc.
std::vector<pid_t> livingGroupMembers(pid_t group) {
    std::vector<pid_t> members;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        pid_t id = 0;
        // Skips entries such as "self" that are not process ids.
        if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc()) continue;
        std::ifstream stat(entry->path() / "stat");
        std::string line;
        // The process may have ended since its folder was listed.
        if (!std::getline(stat, line)) continue;
        // The command name stands in parentheses and may itself hold spaces and ")", so the fields
        // are counted from the last one. "812 (a) b) S 1 800" gives state S, parent 1 and group
        // 800.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        long parent = 0, processGroup = 0;
        // A zombie has already ended and only waits to be reaped, so it does not count as living.
        if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z')
            members.push_back(id);
    }
    return members;
}

bool worksInFolder(pid_t process, const fs::path& folder) {
    std::error_code error;
    const fs::path working = fs::read_symlink("/proc/" + std::to_string(process) + "/cwd", error);
    if (error) return false;
    // Compares whole path components: /tmp/Lumo-agent-a contains /tmp/Lumo-agent-a/x but not
    // /tmp/Lumo-agent-ab.
    return std::mismatch(folder.begin(), folder.end(), working.begin(), working.end()).first == folder.end();
}

// Kills what is left of the group the abandoned folder records, when it is still that pass's.
void endAbandonedGroup(const std::string& folder) {
    const auto group = recordedGroup(folder);
    if (!group) return;
    std::error_code error;
    // The links under /proc show resolved paths, so a link in the parent's path would otherwise
    // prevent a match.
    const fs::path real = fs::canonical(folder, error);
    if (error) return;
    const std::vector<pid_t> members = livingGroupMembers(*group);
    // The system can reuse a group id for unrelated processes, so one member must still work in
    // the folder before the whole group is killed.
    if (std::any_of(members.begin(), members.end(),
                    [&](pid_t member) { return worksInFolder(member, real); }))
        ::kill(-*group, SIGKILL);
}

} // namespace

AgentPassFolder::AgentPassFolder(const std::string& parent) {
    const std::string name = std::string(passFolderPrefix) + randomUUID();
    // Made under a name no start removes, and locked, before it takes its own.
    const std::string making = parent + "/." + name;
    // mkdir fails if the name already exists, so the folder is certain to be new.
    if (::mkdir(making.c_str(), 0700) != 0)
        throw std::runtime_error(passFolderFailure("create the agent's folder", making));
    // The mode is exact whatever the umask; nobody else can have opened the new folder yet.
    ::chmod(making.c_str(), 0700);
    // The system drops the lock when the descriptor closes, even after a crash. O_CLOEXEC stops a
    // started agent program from holding it on past this process.
    lock_ = ::open(making.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    path_ = parent + "/" + name;
    // Locking comes before renaming; otherwise another start could find the folder unlocked and
    // remove it. The lock belongs to the open folder, not to its name, and so survives the rename.
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0 || ::rename(making.c_str(), path_.c_str()) != 0) {
        // The text is built before the clean-up calls, which may overwrite errno.
        const std::string failure = passFolderFailure("create the agent's folder", path_);
        if (lock_ >= 0) ::close(lock_);
        ::rmdir(making.c_str());
        throw std::runtime_error(failure);
    }
}

AgentPassFolder::~AgentPassFolder() {
    std::error_code ignored;
    // The folder goes before the lock is released, so no other start takes it for an abandoned
    // one.
    fs::remove_all(path_, ignored);
    ::close(lock_);
}

void AgentPassFolder::recordGroup(pid_t group) const {
    // Without the record a later start can still remove the folder, only not end the group.
    const int record =
        ::open(file(groupFileName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (record < 0) return;
    const std::string text = std::to_string(group) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(record, text.data(), text.size());
    ::close(record);
}

void AgentPassFolder::removeAbandoned(const std::string& parent) {
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end; entry.increment(error)) {
        const std::string path = entry->path().string();
        if (!entry->path().filename().string().starts_with(passFolderPrefix)) continue;
        struct stat status {};
        // lstat does not follow a link, and folders of other users in a shared parent are left
        // alone.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            continue;
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        // LOCK_NB makes this fail at once while a running pass holds the lock, and that folder is
        // skipped.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            // Has to run before the removal, because both the record and the check of working
            // folders need the folder in place.
            endAbandonedGroup(path);
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
        ::close(folder);
    }
}

} // namespace lumo
