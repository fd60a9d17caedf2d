/*
 * Reads screenshot files from disk through one bounded loop that hands each piece to a callback,
 * so the same type and size checks hold whether the bytes are collected or only hashed. Planning
 * records a file's size and short hash; at upload time the file is read again and compared with
 * that record. The bytes compared are the very ones returned for sending. No state is kept between
 * calls, and the descriptor lives only as long as one read.
 */
#include "publish/ScreenshotImageFile.h"

#include "base/Hashing.h"
#include "base/LumoError.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadPlan.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

class ImageDescriptor {
public:
    explicit ImageDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ImageDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    ImageDescriptor(const ImageDescriptor&) = delete;
    ImageDescriptor& operator=(const ImageDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::runtime_error imageReadFailure(const std::string& path, const std::string& reason) {
    return std::runtime_error("Can't read " + path + ": " + reason + ".");
}

// Calls `piece` with successive pieces of the file; returns the number of bytes read.
template <typename Piece> int64_t readImagePieces(const std::string& path, Piece&& piece) {
    const ImageDescriptor file(path);
    struct stat status {};
    // A failed open is noticed here, not in the constructor; fstat is then skipped, so errno still
    // holds the reason open gave.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        throw imageReadFailure(path, std::strerror(errno));
    // The size check that follows means something only for a regular file, so directories and
    // devices are refused first.
    if (!S_ISREG(status.st_mode)) throw imageReadFailure(path, "not a regular file");
    if (status.st_size > maxScreenshotBytes)
        throw imageReadFailure(path, "larger than " + std::to_string(maxScreenshotBytes / (1024 * 1024)) +
                                         " MB, far more than any screenshot");
    std::string buffer(1 << 20, '\0');
    int64_t total = 0;
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        // A signal can interrupt a read before any byte arrives; that is no failure, so the read
        // is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw imageReadFailure(path, std::strerror(errno));
        if (count == 0) return total;
        total += count;
        // The size from fstat was a snapshot. Counting the bytes really read keeps the limit for a
        // file still being written.
        if (total > maxScreenshotBytes) throw imageReadFailure(path, "it grew while being read");
        // The view points into the reused buffer, so a callback must copy or consume it before
        // returning.
        piece(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
}

} // namespace

std::string readScreenshotImage(const std::string& path) {
    std::string bytes;
    readImagePieces(path, [&](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

std::optional<ScreenshotFileCheck> screenshotFileCheck(const std::string& path) {
    try {
        // The content hash is the digest's first 8 bytes, so one streamed digest serves.
        SHA256Stream digest;
        const int64_t size = readImagePieces(path, [&](std::string_view piece) { digest.add(piece); });
        // Two hex digits stand for one byte, so 16 characters hold those 8 bytes.
        return ScreenshotFileCheck{size, digest.hexDigest().substr(0, 16)};
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::string plannedScreenshotImage(const ScreenshotSetUpload& set, std::size_t position) {
    const std::string& path = set.files.at(position);
    std::string bytes = readScreenshotImage(path);
    if (position < set.checks.size()) {
        const ScreenshotFileCheck& planned = set.checks[position];
        if (planned.size != static_cast<int64_t>(bytes.size()) || planned.contentHash != contentHash(bytes))
            throw LumoError::badData(path + " changed since the upload was planned, so it was not sent; plan "
                                            "the upload again to check and send the new image.");
    }
    return bytes;
}

} // namespace lumo
