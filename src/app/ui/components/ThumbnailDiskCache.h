#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <mutex>
#include <optional>

namespace lumo {

// Thumbnails kept on disk between runs, so that a gallery opened again shows without decoding its
// images. Each is stored as raw pixels with a checksum, keyed by the source's path, size and
// modification time and the shown size; a changed source gets a new key, so a stale thumbnail is
// never read, and a damaged one is ignored (the caller decodes and writes it again). The folder is
// private (0700), used through one handle so a link put in place of it or of a thumbnail is never
// followed, and capped: past the cap the least recently used thumbnails go. Safe to use from any
// thread; all of it does file work, so call it on workers only.
class ThumbnailDiskCache {
public:
    struct Key {
        QString path;
        qint64 bytes = 0;
        qint64 modifiedNanoseconds = 0;
        QSize shown;
    };
    // Thumbnails larger than this stay in memory only.
    static constexpr qint64 largestThumbnailBytes = qint64{4} << 20;

    ThumbnailDiskCache(QString folder, qint64 capBytes);
    ~ThumbnailDiskCache();
    ThumbnailDiskCache(const ThumbnailDiskCache&) = delete;
    ThumbnailDiskCache& operator=(const ThumbnailDiskCache&) = delete;

    // The kept thumbnail; none when missing, damaged or kept for another key.
    std::optional<QImage> read(const Key& key);
    void write(const Key& key, const QImage& image);

    // The file name a key is kept under inside the folder.
    static QString fileName(const Key& key);

private:
    bool open();
    void trim();

    QString folder_;
    qint64 capBytes_;
    std::mutex mutex_;
    bool opened_ = false;
    int folderHandle_ = -1;   // -1 when the folder can't be used: the cache then keeps nothing
    qint64 totalBytes_ = -1;  // -1 until first counted
    unsigned writeCount_ = 0; // makes each temporary file's name unique in this process
};

} // namespace lumo
