/*
 * Keeps images as checksummed files in one folder, under names derived from their keys. read() and
 * write() both go through open(), which settles once whether the folder can be used. write() packs
 * key and pixels into bytes and renames a finished file into place; read() checks and unpacks
 * them, then renews the file's time, by which trim() chooses what to remove. The mutex guards the
 * folder state, the write counter and the running total, while thumbnails are read and written
 * outside it.
 */
#include "app/ui/components/ThumbnailDiskCache.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace lumo {

namespace {

// Eight characters with no terminating zero, so it is compared and copied by size, not as a
// string.
constexpr char thumbnailFileMagic[8] = {'L', 'U', 'M', 'O', 'T', 'H', 'B', '1'};
constexpr char thumbnailFileSuffix[] = ".thumb";
constexpr std::uint32_t thumbnailLongestSide = 8192;
constexpr std::uint32_t thumbnailLongestKey = 16 * 1024;

// Copied to and from the file as it lies in memory: 28 bytes without gaps, in the machine's byte
// order. Changing a field changes how files already on disk are understood.
struct ThumbnailFileHeader {
    char magic[8];
    std::uint32_t keyBytes;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t format;
    std::uint32_t checksum; // of the key and the pixels
};

// The size, the time and the shown size always form the last three lines, so even a path with a
// line break in it gives an unambiguous key. For example, "/a/b.png", 2048, 17 and 160x120 make a
// text of 24 bytes.
QByteArray thumbnailKeyText(const ThumbnailDiskCache::Key& key) {
    return key.path.toUtf8() + '\n' + QByteArray::number(key.bytes) + '\n' +
           QByteArray::number(key.modifiedNanoseconds) + '\n' + QByteArray::number(key.shown.width()) + 'x' +
           QByteArray::number(key.shown.height());
}

// These formats all take four bytes per pixel, which the row arithmetic in thumbnailParse() and
// thumbnailFileBytes() relies on.
bool thumbnailFormatKept(std::uint32_t format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// One running CRC over the key and then the pixels; the order must be the same for writing and
// reading.
std::uint32_t thumbnailChecksum(const QByteArray& key, const char* pixels, std::size_t bytes) {
    uLong sum = crc32(0L, Z_NULL, 0);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(key.constData()), static_cast<uInt>(key.size()));
    sum = crc32_z(sum, reinterpret_cast<const Bytef*>(pixels), bytes);
    return static_cast<std::uint32_t>(sum);
}

// One read may return fewer bytes than asked for, so it repeats until all have come. An
// interrupted call is tried again, and an end of file before that counts as failure.
bool thumbnailReadAll(int handle, char* into, std::size_t bytes) {
    while (bytes > 0) {
        const ssize_t got = ::read(handle, into, bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return true;
}

bool thumbnailWriteAll(int handle, const char* from, std::size_t bytes) {
    while (bytes > 0) {
        const ssize_t put = ::write(handle, from, bytes);
        if (put < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as failure, or the loop might never end.
        if (put <= 0) return false;
        from += put;
        bytes -= static_cast<std::size_t>(put);
    }
    return true;
}

// The image a kept file holds, when the file is whole and was written for this key.
std::optional<QImage> thumbnailParse(const QByteArray& data, const QByteArray& key) {
    // Each check makes the next step possible: the length before the header is copied, the
    // header's limits before sizes are computed from it, and the exact file size before the key
    // and pixels are touched.
    ThumbnailFileHeader header{};
    if (static_cast<std::size_t>(data.size()) < sizeof header) return std::nullopt;
    std::memcpy(&header, data.constData(), sizeof header);
    if (std::memcmp(header.magic, thumbnailFileMagic, sizeof header.magic) != 0 ||
        header.keyBytes != static_cast<std::uint32_t>(key.size()) || !thumbnailFormatKept(header.format) ||
        header.width == 0 || header.height == 0 || header.width > thumbnailLongestSide ||
        header.height > thumbnailLongestSide)
        return std::nullopt;
    // With both sides at most 8192 the product stays within 256 MiB and can't overflow. A 160x120
    // image has rows of 640 bytes and 76800 bytes of pixels; with a 24-byte key the file must be
    // exactly 76852 bytes.
    const std::size_t rowBytes = std::size_t{header.width} * 4;
    const std::size_t pixelBytes = rowBytes * header.height;
    if (static_cast<std::size_t>(data.size()) != sizeof header + key.size() + pixelBytes) return std::nullopt;
    const char* keyAt = data.constData() + sizeof header;
    // The file name carries just part of a digest, so the full key decides whether the file
    // belongs to it.
    if (std::memcmp(keyAt, key.constData(), static_cast<std::size_t>(key.size())) != 0) return std::nullopt;
    const char* pixels = keyAt + key.size();
    if (thumbnailChecksum(key, pixels, pixelBytes) != header.checksum) return std::nullopt;
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height),
                 static_cast<QImage::Format>(header.format));
    if (image.isNull()) return std::nullopt;
    // Copied row by row because QImage decides its own row stride; the image then owns its pixels
    // and outlives `data`.
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(image.scanLine(row), pixels + rowBytes * static_cast<std::size_t>(row), rowBytes);
    return image;
}

// Expects an image in a kept format, which write() sees to. Rows are packed without the padding a
// QImage may have, as thumbnailParse() expects.
QByteArray thumbnailFileBytes(const QByteArray& key, const QImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    QByteArray pixels(static_cast<qsizetype>(rowBytes * static_cast<std::size_t>(image.height())),
                      Qt::Uninitialized);
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(row), image.constScanLine(row),
                    rowBytes);
    ThumbnailFileHeader header{};
    std::memcpy(header.magic, thumbnailFileMagic, sizeof header.magic);
    header.keyBytes = static_cast<std::uint32_t>(key.size());
    header.width = static_cast<std::uint32_t>(image.width());
    header.height = static_cast<std::uint32_t>(image.height());
    header.format = static_cast<std::uint32_t>(image.format());
    header.checksum = thumbnailChecksum(key, pixels.constData(), static_cast<std::size_t>(pixels.size()));
    return QByteArray(reinterpret_cast<const char*>(&header), sizeof header) + key + pixels;
}

struct ThumbnailFileEntry {
    std::string name;
    qint64 bytes = 0;
    std::int64_t usedNanoseconds = 0;
};

std::vector<ThumbnailFileEntry> thumbnailFolderEntries(int folder) {
    std::vector<ThumbnailFileEntry> entries;
    // closedir() closes the handle it was given, so the listing works on a duplicate and the
    // folder's own handle stays open. A duplicate shares its read position with the original, so
    // without the rewind a second listing would start where the first ended.
    const int listing = ::dup(folder);
    if (listing < 0) return entries;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return entries;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        // Leaves out links and folders, "." and ".." among them. Temporary files are regular files
        // and are counted.
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        entries.push_back({entry->d_name, static_cast<qint64>(info.st_size),
                           std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    ::closedir(dir);
    return entries;
}

} // namespace

// Touches no disk; the folder is made at the first read or at the first write that gets as far as
// open().
ThumbnailDiskCache::ThumbnailDiskCache(QString folder, qint64 capBytes)
    : folder_(std::move(folder)), capBytes_(capBytes) {}

ThumbnailDiskCache::~ThumbnailDiskCache() {
    if (folderHandle_ >= 0) ::close(folderHandle_);
}

// A source that changed gets a new name, so its earlier thumbnail is not overwritten but stays
// until trim() removes it.
QString ThumbnailDiskCache::fileName(const Key& key) {
    const QByteArray digest = QCryptographicHash::hash(thumbnailKeyText(key), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(40)) + QLatin1String(thumbnailFileSuffix);
}

// Opens the folder once, making it if need be; a folder that is a link, or someone else's, is not
// used at all.
bool ThumbnailDiskCache::open() {
    // Takes the mutex itself, and std::mutex isn't recursive, so it must not be called with the
    // lock held.
    std::lock_guard lock(mutex_);
    if (opened_) return folderHandle_ >= 0;
    // Set before the attempt, so a failure is remembered too and isn't tried again during this
    // object's life.
    opened_ = true;
    const std::filesystem::path path = folder_.toStdString();
    std::error_code ignored;
    // Errors here and from mkdir() are passed over, since the folder may already exist; opening it
    // below decides.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    ::mkdir(path.c_str(), 0700);
    const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) return false;
    struct stat info {};
    // Asks the open handle, not the path, so the answer is about the very folder that will be
    // used. A mode of 0755 leaves 055 after the mask, so the folder is narrowed to 0700, or
    // refused if that fails.
    if (::fstat(handle, &info) != 0 || info.st_uid != ::geteuid() ||
        ((info.st_mode & 077) != 0 && ::fchmod(handle, 0700) != 0)) {
        ::close(handle);
        return false;
    }
    folderHandle_ = handle;
    return true;
}

std::optional<QImage> ThumbnailDiskCache::read(const Key& key) {
    if (!open()) return std::nullopt;
    const QByteArray name = fileName(key).toUtf8();
    const int handle = ::openat(folderHandle_, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) return std::nullopt;
    const QByteArray keyText = thumbnailKeyText(key);
    std::optional<QImage> image;
    struct stat info {};
    // Bounds the file before memory is reserved for it: the header, this key and at most 4 MiB of
    // pixels.
    const qint64 largestFile = qint64{sizeof(ThumbnailFileHeader)} + keyText.size() + largestThumbnailBytes;
    if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largestFile) {
        QByteArray data(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
        if (thumbnailReadAll(handle, data.data(), static_cast<std::size_t>(data.size())))
            image = thumbnailParse(data, keyText);
    }
    // Marks it used, so the cap takes thumbnails nobody looked at for longest first.
    if (image) ::futimens(handle, nullptr);
    ::close(handle);
    return image;
}

void ThumbnailDiskCache::write(const Key& key, const QImage& image) {
    if (image.isNull() || image.sizeInBytes() > largestThumbnailBytes) return;
    const QByteArray keyText = thumbnailKeyText(key);
    // open() comes last, so an image that is refused doesn't create the folder.
    if (keyText.size() > thumbnailLongestKey || image.width() > static_cast<int>(thumbnailLongestSide) ||
        image.height() > static_cast<int>(thumbnailLongestSide) || !open())
        return;
    const QImage kept = thumbnailFormatKept(image.format())
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QByteArray bytes = thumbnailFileBytes(keyText, kept);
    const QString name = fileName(key);
    unsigned count = 0;
    {
        // The number is taken under the lock, which is released before the file work, so threads
        // don't wait for each other's disk writes.
        std::lock_guard lock(mutex_);
        count = ++writeCount_;
    }
    // Written aside and renamed into place: a reader never sees half a file, and a link standing
    // where the thumbnail goes is replaced, never written through.
    const QByteArray temporary = (name + QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(count)).toUtf8();
    // O_EXCL makes this fail if the name already exists, so a file or link standing there is never
    // written to.
    const int handle = ::openat(folderHandle_, temporary.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return;
    const bool written = thumbnailWriteAll(handle, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // close() can report a write error that came late, so its result counts as part of the write.
    const bool closed = ::close(handle) == 0;
    // If a step fails, the temporary file is removed and a thumbnail already kept under the name
    // stays as it was.
    if (!written || !closed ||
        ::renameat(folderHandle_, temporary.constData(), folderHandle_, name.toUtf8().constData()) != 0) {
        ::unlinkat(folderHandle_, temporary.constData(), 0);
        return;
    }
    std::lock_guard lock(mutex_);
    // A running estimate: the bytes of a file just replaced stay counted until trim() counts
    // afresh. The initial -1 makes the first successful write do that count.
    if (totalBytes_ >= 0) totalBytes_ += bytes.size();
    if (totalBytes_ < 0 || totalBytes_ > capBytes_) trim();
}

// Counts what the folder holds and, past the cap, removes the least recently used files until a
// quarter of the cap is free, so that a full cache isn't listed again on every write. Called locked.
void ThumbnailDiskCache::trim() {
    std::vector<ThumbnailFileEntry> entries = thumbnailFolderEntries(folderHandle_);
    qint64 total = 0;
    for (const ThumbnailFileEntry& entry : entries)
        total += entry.bytes;
    if (total > capBytes_) {
        // Oldest time first; equal times are ordered by name, so the choice doesn't depend on the
        // listing's order.
        std::sort(entries.begin(), entries.end(),
                  [](const ThumbnailFileEntry& a, const ThumbnailFileEntry& b) {
                      return a.usedNanoseconds != b.usedNanoseconds ? a.usedNanoseconds < b.usedNanoseconds
                                                                    : a.name < b.name;
                  });
        // With a cap of 1000 the goal is 750: a folder with eleven files of 100 loses four and
        // ends at 700.
        const qint64 goal = capBytes_ / 4 * 3;
        for (const ThumbnailFileEntry& entry : entries) {
            if (total <= goal) break;
            // A file that can't be removed still counts, and the loop goes on to the next one.
            if (::unlinkat(folderHandle_, entry.name.c_str(), 0) == 0) total -= entry.bytes;
        }
    }
    totalBytes_ = total;
}

} // namespace lumo
