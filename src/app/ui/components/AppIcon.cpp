/*
 * Fetches icon images through a shared cache and paints them, or a placeholder while there is
 * none. A widget hands its address to the cache, which answers at once or later through a
 * callback; the answer is stored and a repaint asked for. Painting never loads anything. The
 * static paint functions take the icon as an argument, so other views can draw one without a
 * widget.
 */
#include "app/ui/components/AppIcon.h"

#include "app/ui/components/Theme.h"
#include "base/ParsedURL.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

ImageLoader::Limits iconLimits() {
    ImageLoader::Limits limits;
    // Shifting by 20 multiplies by 1,048,576, so this is 64 MiB, and the download cap below is 2
    // MiB.
    limits.cacheBytes = qint64{64} << 20;
    limits.downloadBytes = std::size_t{2} << 20;
    limits.downloadTime = std::chrono::milliseconds(15'000);
    return limits;
}

} // namespace

IconCache& IconCache::shared() {
    // Never deleted, so it isn't torn down among the static objects at exit, when the Qt
    // application may already be gone.
    static IconCache* cache = new IconCache();
    return *cache;
}

IconCache::IconCache() : loader_(iconLimits()) {
    connect(&loader_, &ImageLoader::loaded, this, &IconCache::loaded);
    setFetch([](const std::string& url) { return ImageLoader::download(url, iconLimits()); });
}

void IconCache::setFetch(Fetch fetch) {
    // Each fetch is wrapped to count it first, whichever function is set. The count is atomic
    // because fetches run on worker threads while downloads() is read elsewhere.
    loader_.setFetch([this, fetch = std::move(fetch)](const std::string& url, const ImageLoader::Limits&) {
        ++downloads_;
        return fetch(url);
    });
}

void IconCache::clear() {
    loader_.clear();
    downloads_ = 0;
}

bool IconCache::fetchable(const std::optional<std::string>& url) {
    if (!url || url->empty()) return false;
    const auto parsed = ParsedURL::parse(*url);
    return parsed && parsed->scheme == std::optional<std::string>("https") && parsed->hasHost();
}

std::optional<IconCache::Icon> IconCache::iconOf(const ImageLoader::Loaded& loaded) {
    if (!loaded.readable()) return std::nullopt;
    const QImage& image = loaded.image;
    // An image whose corner pixel is under half opaque is taken to bring its own outline. The size
    // is tested first, so pixelColor never reads outside an empty image.
    return Icon{image, image.width() >= 1 && image.height() >= 1 && image.pixelColor(0, 0).alphaF() < 0.5f};
}

std::optional<IconCache::Icon> IconCache::decode(const std::string& bytes) {
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return iconOf({reader.read()});
}

std::optional<IconCache::Icon> IconCache::cached(const std::string& url) const {
    // The same request as icon() hands to the loader, so this asks for what was loaded there.
    const auto found = loader_.cached({QString::fromStdString(url), {}, 0});
    return found ? iconOf(*found) : std::nullopt;
}

void IconCache::icon(const std::optional<std::string>& url, QObject* context,
                     std::function<void(std::optional<Icon>)> done) {
    if (!fetchable(url)) {
        // Here `done` runs before icon() returns, so a caller must have its state ready before
        // calling.
        done(std::nullopt);
        return;
    }
    loader_.load({QString::fromStdString(*url), {}, 0}, context,
                 [done = std::move(done)](const ImageLoader::Loaded& loaded) { done(iconOf(loaded)); });
}

AppIcon::AppIcon(std::optional<std::string> url, double size, QString name, QWidget* parent)
    : QWidget(parent) {
    // Rounds to the nearest whole pixel: 37.5 becomes 38.
    const int side = static_cast<int>(size + 0.5);
    setFixedSize(side, side);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    setApp(std::move(url), std::move(name));
}

void AppIcon::setApp(std::optional<std::string> url, QString name) {
    name_ = std::move(name);
    // The same address needs no new request when its icon is already held or it could never load.
    // With a loadable address and no icon, the call goes on and tries again.
    if (url == url_ && (icon_ || !IconCache::fetchable(url))) {
        update();
        return;
    }
    url_ = std::move(url);
    // Answers may arrive out of order. If a second address is set while the first is loading, the
    // counter is 2, and the late answer to request 1 is dropped instead of replacing the newer
    // icon.
    const int request = ++request_;
    IconCache::shared().icon(url_, this, [this, request](std::optional<IconCache::Icon> icon) {
        if (request != request_) return; // a newer address was asked for since
        icon_ = std::move(icon);
        update();
    });
}

// Goes by whole code points, so a letter stored as a surrogate pair isn't cut in half. "★ maps"
// gives "M".
QString AppIcon::initial(const QString& name) {
    // An emoji or a symbol has no glyph in the interface's fonts and would draw as an empty box.
    for (const char32_t point : name.toUcs4())
        if (QChar::isLetterOrNumber(point)) return QString::fromUcs4(&point, 1).toUpper();
    return QStringLiteral("•");
}

void AppIcon::paint(QPainter& painter, const QRectF& box, const std::optional<IconCache::Icon>& icon,
                    const QString& name) {
    // The painter may be the caller's, so the hints, clip, font and pen set below are undone at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double radius = box.width() * 0.225;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (icon) {
        // A shaped icon is drawn unclipped, since a second rounding could cut into its own
        // outline.
        if (!icon->shaped) painter.setClipPath(shape);
        painter.drawImage(box, icon->image);
    } else {
        painter.fillPath(shape, Theme::color(ColorToken::subtleFill));
        if (!name.isEmpty()) {
            // The letter scales with the square: 18 for a box 40 wide, whose corner radius is 9.
            painter.setFont(Theme::font(box.width() * 0.45, QFont::DemiBold));
            painter.setPen(Theme::color(ColorToken::secondaryText));
            painter.drawText(box, Qt::AlignCenter, initial(name));
        }
    }
    painter.restore();
}

void AppIcon::setPlainPlaceholder(double radius) {
    // Having a radius at all is what switches paintEvent to the plain form, so even 0 selects it,
    // with square corners.
    plainRadius_ = radius;
    update();
}

void AppIcon::paintPlain(QPainter& painter, const QRectF& box, const std::optional<IconCache::Icon>& icon,
                         double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath square;
    square.addRoundedRect(box, radius, radius);
    if (icon) {
        // Narrows any clip the painter already has, so an icon in a partly clipped area stays
        // within it.
        painter.setClipPath(square, Qt::IntersectClip);
        painter.drawImage(box, icon->image);
    } else {
        painter.fillPath(square, Theme::color(ColorToken::border));
    }
    painter.restore();
}

void AppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (plainRadius_)
        paintPlain(painter, QRectF(rect()), icon_, *plainRadius_);
    else
        paint(painter, QRectF(rect()), icon_, name_);
}

} // namespace lumo
