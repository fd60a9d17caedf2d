#include "store/FolderLock.h"

#include "base/NumberText.h"
#include "base/Text.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace lumo {

namespace {

constexpr std::chrono::milliseconds pollInterval{50};

[[noreturn]] void fail(const char* what, const std::filesystem::path& folder, int error) {
    throw std::filesystem::filesystem_error(what, folder, std::error_code(error, std::generic_category()));
}

// The process holding a whole-file lock on the open file, from the kernel's table of locks
// ("1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"); none when the table is not readable.
std::optional<std::int64_t> lockHolder(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue; // "->" marks a waiter
        if (fields >> mode >> access >> pid >> file && file == device) return NumberText::parseInteger(pid);
    }
    return std::nullopt;
}

// "process 4242 (vantor-lumo)", or "another process" when the system doesn't say.
std::string holderText(int fd) {
    const auto pid = lockHolder(fd);
    if (!pid) return "another process";
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(*pid) + "/comm");
    std::getline(comm, name);
    name = Text::trimmed(name);
    return "process " + std::to_string(*pid) + (name.empty() ? "" : " (" + name + ")");
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) fail("Can't open folder", folder, errno);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            ::close(fd_);
            fail("Can't lock folder", folder, error);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            const std::string holder = holderText(fd_);
            ::close(fd_);
            const auto waited = std::chrono::duration_cast<std::chrono::seconds>(patience).count();
            throw std::runtime_error(folder.string() + " is still locked by " + holder + " after " +
                                     std::to_string(waited) + " s; the next open tries again.");
        }
        // The holder copies a database, which takes seconds; no signal tells when it lets go.
        std::this_thread::sleep_for(pollInterval);
    }
}

FolderLock::~FolderLock() {
    ::close(fd_);
}

} // namespace lumo
