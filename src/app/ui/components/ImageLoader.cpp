#include "app/ui/components/ImageLoader.h"

#include "app/platform/PNGThumbnail.h"
#include "app/ui/components/ThumbnailDiskCache.h"
#include "base/CurlHTTPClient.h"
#include "base/ParsedURL.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <sys/stat.h>

namespace lumo {

namespace {

// A hostile image's header may promise any size; nothing decodes past this many megabytes.
constexpr int imageAllocationLimitMB = 64;

} // namespace

std::optional<std::string> ImageLoader::download(const std::string& url, const Limits& limits) {
    static CurlHTTPClient http;
    HTTPRequest request;
    request.url = url;
    request.timeout = std::min(limits.downloadTime, std::chrono::milliseconds(10'000));
    request.totalTimeout = limits.downloadTime;
    request.maxResponseBytes = limits.downloadBytes;
    try {
        HTTPResponse response = http.send(request);
        if (response.status < 200 || response.status > 299) return std::nullopt;
        return std::move(response.body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Decodes at the shown size, keeping the aspect ratio and never enlarging. A PNG, which Qt can only
// decode whole and then scale, is shrunk row by row instead.
QImage decodeAtSize(QIODevice& device, const QSize& shown) {
    if (auto thumbnail = decodePNGThumbnail(device, shown)) return *std::move(thumbnail);
    if (!device.seek(0)) return {};
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (shown.isValid() && !shown.isEmpty() && stored.isValid() &&
        (stored.width() > shown.width() || stored.height() > shown.height()))
        reader.setScaledSize(stored.scaled(shown, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

// What the disk cache keeps a local file's thumbnail under: the open file's own size and time, so
// that a file changed since it was listed is never matched with an older thumbnail.
std::optional<ThumbnailDiskCache::Key> diskKeyOf(const QFile& file, const QSize& shown) {
    struct stat info {};
    if (!shown.isValid() || shown.isEmpty() || ::fstat(file.handle(), &info) != 0) return std::nullopt;
    return ThumbnailDiskCache::Key{file.fileName(), static_cast<qint64>(info.st_size),
                                   qint64{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec, shown};
}

} // namespace

ImageLoader::ImageLoader() : ImageLoader(Limits{}) {}

ImageLoader::ImageLoader(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), fetch_(download),
      cache_(static_cast<qsizetype>(std::max<qint64>(1, limits.cacheBytes >> 10))) {
    QImageReader::setAllocationLimit(imageAllocationLimitMB);
    // Decoding is all computation, and a screenful wants every core for a moment.
    workers_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ImageLoader::~ImageLoader() {
    workers_.clear();
    workers_.waitForDone();
}

ImageLoader& ImageLoader::shared() {
    static ImageLoader* loader = new ImageLoader();
    return *loader;
}

QString ImageLoader::key(const Request& request) {
    return request.source + QLatin1Char('|') + QString::number(request.size.width()) + QLatin1Char('x') +
           QString::number(request.size.height()) + QLatin1Char('|') + QString::number(request.modified);
}

bool ImageLoader::isLocal(const QString& source) const {
    return QDir::isAbsolutePath(source);
}

bool ImageLoader::fetchable(const QString& url) const {
    const auto parsed = ParsedURL::parse(url.toStdString());
    if (!parsed || !parsed->scheme || !parsed->hasHost()) return false;
    if (*parsed->scheme == "https") return true;
    return limits_.loopbackHTTP && *parsed->scheme == "http" && parsed->isLoopback();
}

std::optional<ImageLoader::Loaded> ImageLoader::cached(const Request& request) const {
    if (const Loaded* found = cache_.object(key(request))) return *found;
    return std::nullopt;
}

void ImageLoader::request(const Request& request) {
    load(request, nullptr, nullptr);
}

void ImageLoader::load(const Request& request, QObject* context, std::function<void(const Loaded&)> done) {
    const QString cacheKey = key(request);
    if (const Loaded* found = cache_.object(cacheKey)) {
        if (done) done(*found);
        return;
    }
    if (!isLocal(request.source) && !fetchable(request.source)) {
        if (done) done({});
        return;
    }
    const bool onItsWay = pending_.contains(cacheKey);
    auto& waiting = pending_[cacheKey];
    if (done) waiting.push_back({context, std::move(done)});
    if (onItsWay) return; // one read serves every view that waits for it
    // The newest request first: it is for what was painted last, what is in view now, while tiles
    // scrolled past or a language left behind wait.
    const int priority = static_cast<int>(++requests_ & 0x3fff'ffff);
    workers_.start(
        [this, request, cacheKey, fetch = fetch_, watch = decodeWatch_, disk = disk_] {
            Loaded loaded = read(request, fetch, watch, disk);
            QMetaObject::invokeMethod(
                this,
                [this, cacheKey, source = request.source, loaded = std::move(loaded)] {
                    finish(cacheKey, source, loaded, loaded.readable() || isLocal(source));
                },
                Qt::QueuedConnection);
        },
        priority);
}

ImageLoader::Loaded ImageLoader::read(const Request& request, const Fetch& fetch,
                                      const std::function<void()>& watch,
                                      const std::shared_ptr<ThumbnailDiskCache>& disk) const {
    if (watch) watch();
    if (isLocal(request.source)) {
        QFile file(request.source);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const auto diskKey = disk ? diskKeyOf(file, request.size) : std::nullopt;
        if (diskKey)
            if (auto kept = disk->read(*diskKey)) return {*std::move(kept)};
        Loaded loaded{decodeAtSize(file, request.size)};
        if (diskKey && loaded.readable()) disk->write(*diskKey, loaded.image);
        return loaded;
    }
    std::optional<std::string> bytes;
    try {
        bytes = fetch(request.source.toStdString(), limits_);
    } catch (const std::exception&) {
    }
    if (!bytes || bytes->size() > limits_.downloadBytes) return {};
    QByteArray data(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return {decodeAtSize(buffer, request.size)};
}

void ImageLoader::finish(const QString& cacheKey, const QString& source, const Loaded& loaded, bool keep) {
    if (keep) {
        const qint64 bytes = loaded.image.sizeInBytes();
        cache_.insert(cacheKey, new Loaded(loaded), static_cast<qsizetype>(std::max<qint64>(1, bytes >> 10)));
    }
    std::vector<Waiter> waiting;
    if (const auto found = pending_.find(cacheKey); found != pending_.end()) {
        waiting = std::move(found->second);
        pending_.erase(found);
    }
    for (Waiter& waiter : waiting)
        if (waiter.context) waiter.done(loaded);
    // Views repaint from the cache; a failed download they ask for again on their next paint.
    if (keep) Q_EMIT this->loaded(source);
}

void ImageLoader::setDiskCache(const QString& folder, qint64 capBytes) {
    disk_ = folder.isEmpty() ? nullptr : std::make_shared<ThumbnailDiskCache>(folder, capBytes);
}

void ImageLoader::clear() {
    cache_.clear();
}

void ImageLoader::setFetch(Fetch fetch) {
    fetch_ = std::move(fetch);
}

void ImageLoader::setDecodeWatch(std::function<void()> watch) {
    decodeWatch_ = std::move(watch);
}

} // namespace lumo
