#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Images for lists and cards: local thumbnails and remote screenshots, read and decoded on worker
// threads and kept in a cache with a byte cap, so that painting only ever asks the cache. Local
// files are decoded at the size shown (never larger than stored) under Qt's allocation limit, keyed
// by path, size and modification time so that a changed file is read again. Remote images come
// from https addresses only, with a byte cap and a time cap, one download however many views wait
// for it. A local file that can't be read is kept as unreadable too, so that a list paints it as
// such instead of asking again; a remote image that failed is not kept, and is tried again when next
// asked for. Local thumbnails may also be kept on disk (`setDiskCache`), so that they survive a
// restart. Used on the GUI thread.
class ThumbnailDiskCache;

class ImageLoader : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString source;      // an absolute local path, or an https address
        QSize size;          // the size it is shown at, in device pixels; empty: as stored
        qint64 modified = 0; // of a local file, in milliseconds since 1970, as the caller listed it
    };
    struct Loaded {
        QImage image; // null when the image can't be read
        bool readable() const { return !image.isNull(); }
    };
    struct Limits {
        qint64 cacheBytes = qint64{256} << 20;
        std::size_t downloadBytes = std::size_t{16} << 20;
        std::chrono::milliseconds downloadTime{30'000};
        bool loopbackHTTP = false; // tests' loopback fakes only
    };
    // Downloads one address on a worker thread within the caps; none on any failure.
    using Fetch = std::function<std::optional<std::string>(const std::string& url, const Limits& limits)>;

    ImageLoader();
    explicit ImageLoader(Limits limits, QObject* parent = nullptr);
    ~ImageLoader() override;
    static ImageLoader& shared();

    // The image when it is in the cache; never reads or decodes.
    std::optional<Loaded> cached(const Request& request) const;
    // Loads the image unless it is cached or already on its way; `loaded` tells when it arrives.
    void request(const Request& request);
    // The same, with `done` called on the GUI thread while `context` lives (at once when cached).
    void load(const Request& request, QObject* context, std::function<void(const Loaded&)> done);
    // Whether no image is on its way.
    bool idle() const { return pending_.empty(); }
    // Whether the loader would fetch this address at all.
    bool fetchable(const QString& url) const;
    // The download the loader makes unless a test replaces it: curl within the caps.
    static std::optional<std::string> download(const std::string& url, const Limits& limits);

    // Keeps local thumbnails in this private folder too, within `capBytes`; an empty folder keeps
    // none on disk. Does no file work here: the folder is made and read on the workers.
    void setDiskCache(const QString& folder, qint64 capBytes = defaultDiskCacheBytes);
    static constexpr qint64 defaultDiskCacheBytes = qint64{256} << 20;

    void clear();
    // Tests replace the download, and watch where decoding runs (called on the decoding thread).
    void setFetch(Fetch fetch);
    void setDecodeWatch(std::function<void()> watch);

Q_SIGNALS:
    void loaded(const QString& source);

private:
    struct Waiter {
        QPointer<QObject> context;
        std::function<void(const Loaded&)> done;
    };
    static QString key(const Request& request);
    bool isLocal(const QString& source) const;
    Loaded read(const Request& request, const Fetch& fetch, const std::function<void()>& watch,
                const std::shared_ptr<ThumbnailDiskCache>& disk) const;
    void finish(const QString& key, const QString& source, const Loaded& loaded, bool keep);

    Limits limits_;
    Fetch fetch_;
    std::function<void()> decodeWatch_;
    std::shared_ptr<ThumbnailDiskCache> disk_;
    QCache<QString, Loaded> cache_;
    std::map<QString, std::vector<Waiter>> pending_;
    unsigned requests_ = 0;
    QThreadPool workers_;
};

} // namespace lumo
