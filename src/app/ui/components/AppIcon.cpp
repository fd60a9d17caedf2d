#include "app/ui/components/AppIcon.h"

#include "app/ui/components/Theme.h"
#include "base/CurlHTTPClient.h"
#include "base/ParsedURL.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <memory>

namespace lumo {

namespace {

constexpr size_t iconMaximumBytes = 2 * 1024 * 1024;

std::optional<std::string> iconDownload(const std::string& url) {
    static CurlHTTPClient http;
    HTTPRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds(10000);
    request.totalTimeout = std::chrono::milliseconds(15000);
    request.maxResponseBytes = iconMaximumBytes;
    try {
        return http.send(request).body;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

IconCache& IconCache::shared() {
    static IconCache* cache = new IconCache();
    return *cache;
}

IconCache::IconCache() : fetch_(iconDownload) {
    // Decoding a hostile image must not reserve more than this.
    QImageReader::setAllocationLimit(64);
}

void IconCache::setFetch(Fetch fetch) {
    fetch_ = std::move(fetch);
}

void IconCache::clear() {
    icons_.clear();
    downloads_ = 0;
}

bool IconCache::fetchable(const std::optional<std::string>& url) {
    if (!url || url->empty()) return false;
    const auto parsed = ParsedURL::parse(*url);
    return parsed && parsed->scheme == std::optional<std::string>("https") && parsed->hasHost();
}

std::optional<IconCache::Icon> IconCache::decode(const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    Icon icon;
    icon.shaped = image.width() >= 1 && image.height() >= 1 && image.pixelColor(0, 0).alphaF() < 0.5f;
    icon.image = std::move(image);
    return icon;
}

std::optional<IconCache::Icon> IconCache::cached(const std::string& url) const {
    const auto found = icons_.find(url);
    if (found == icons_.end()) return std::nullopt;
    return found->second;
}

void IconCache::icon(const std::optional<std::string>& url, QObject* context,
                     std::function<void(std::optional<Icon>)> done) {
    if (!fetchable(url)) {
        done(std::nullopt);
        return;
    }
    if (const auto found = cached(*url)) {
        done(found);
        return;
    }
    auto& waiting = pending_[*url];
    waiting.push_back({context, std::move(done)});
    if (waiting.size() > 1) return; // one download serves every view that waits for it
    ++downloads_;
    QThreadPool::globalInstance()->start([this, address = *url, fetch = fetch_] {
        std::optional<Icon> icon;
        if (const auto bytes = fetch(address)) icon = decode(*bytes);
        QMetaObject::invokeMethod(
            this, [this, address, icon = std::move(icon)]() mutable { finish(address, std::move(icon)); },
            Qt::QueuedConnection);
    });
}

void IconCache::finish(const std::string& url, std::optional<Icon> icon) {
    if (icon) icons_[url] = *icon;
    std::vector<Waiter> waiting = std::move(pending_[url]);
    pending_.erase(url);
    for (Waiter& waiter : waiting)
        if (waiter.context) waiter.done(icon);
    if (icon) Q_EMIT loaded(QString::fromStdString(url));
}

AppIcon::AppIcon(std::optional<std::string> url, double size, QString name, QWidget* parent) : QWidget(parent) {
    const int side = static_cast<int>(size + 0.5);
    setFixedSize(side, side);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    setApp(std::move(url), std::move(name));
}

void AppIcon::setApp(std::optional<std::string> url, QString name) {
    name_ = std::move(name);
    if (url == url_ && (icon_ || !IconCache::fetchable(url))) {
        update();
        return;
    }
    url_ = std::move(url);
    const int request = ++request_;
    IconCache::shared().icon(url_, this, [this, request](std::optional<IconCache::Icon> icon) {
        if (request != request_) return; // a newer address was asked for since
        icon_ = std::move(icon);
        update();
    });
}

void AppIcon::paint(QPainter& painter, const QRectF& box, const std::optional<IconCache::Icon>& icon,
                    const QString& name) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = box.width() * 0.225;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (icon) {
        if (!icon->shaped) painter.setClipPath(shape);
        painter.drawImage(box, icon->image);
    } else {
        painter.fillPath(shape, Theme::color(ColorToken::subtleFill));
        if (!name.isEmpty()) {
            painter.setFont(Theme::font(box.width() * 0.45, QFont::DemiBold));
            painter.setPen(Theme::color(ColorToken::secondaryText));
            const QString first = name.left(name.front().isHighSurrogate() ? 2 : 1).toUpper();
            painter.drawText(box, Qt::AlignCenter, first);
        }
    }
    painter.restore();
}

void AppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), icon_, name_);
}

} // namespace lumo
