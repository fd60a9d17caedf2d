#include "app/ui/components/Symbols.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Theme.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The symbols live in this library's resources; a static library keeps them only when asked for.
static void symbolsResources() {
    [[maybe_unused]] static const bool loaded = [] {
        Q_INIT_RESOURCE(symbols);
        return true;
    }();
}

namespace lumo {

namespace {

// The resources' main stroke on their 24-unit grid.
constexpr double symbolGridStroke = 1.8;

// How much heavier than the regular weight a weight draws, the way a font's stems thicken.
double symbolWeightFactor(QFont::Weight weight) {
    return 1.0 + static_cast<double>(static_cast<int>(weight) - static_cast<int>(QFont::Normal)) / 625.0;
}

// The symbol's SVG with every stroke `scale` times as wide; empty for a name that is not a symbol.
QByteArray symbolDrawing(const QString& name, double scale) {
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    // Only plain names: a name never reaches outside the symbols.
    if (name.contains(QLatin1Char('/'))) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString svg = QString::fromUtf8(file.readAll());
    if (scale == 1.0) return svg.toUtf8();
    static const QRegularExpression stroke(QStringLiteral("stroke-width=\"([0-9.]+)\""));
    QString scaled;
    qsizetype from = 0;
    for (auto it = stroke.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        scaled += svg.mid(from, match.capturedStart() - from);
        scaled += QStringLiteral("stroke-width=\"%1\"").arg(match.captured(1).toDouble() * scale, 0, 'f', 3);
        from = match.capturedEnd();
    }
    scaled += svg.mid(from);
    return scaled.toUtf8();
}

// The share of a pixel that is ink: black drawn minus white cut out, from premultiplied values.
QImage symbolTinted(QSvgRenderer& renderer, const QSize& pixels, const QColor& color) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    const QRgb tint = color.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int ink = qAlpha(line[x]) - qGreen(line[x]);
            const int alpha = std::max(0, ink) * qAlpha(tint) / 255;
            line[x] =
                qRgba(qRed(tint) * alpha / 255, qGreen(tint) * alpha / 255, qBlue(tint) * alpha / 255, alpha);
        }
    }
    return image;
}

void symbolMissing(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, box.width() / 12.0), Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inset = pen.widthF();
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), box.width() / 6, box.width() / 6);
    painter.restore();
}

} // namespace

QStringList Symbols::names() {
    symbolsResources();
    QStringList names;
    for (const QString& file :
         QDir(QStringLiteral(":/symbols")).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names << file.chopped(4);
    return names;
}

QSvgRenderer* Symbols::renderer(const QString& name) {
    return renderer(name, 1.0);
}

QSvgRenderer* Symbols::renderer(const QString& name, double strokeScale) {
    static std::map<std::pair<QString, double>, std::unique_ptr<QSvgRenderer>> renderers;
    const std::pair<QString, double> key{name, strokeScale};
    if (const auto found = renderers.find(key); found != renderers.end()) return found->second.get();
    symbolsResources();
    std::unique_ptr<QSvgRenderer> renderer;
    if (const QByteArray drawing = symbolDrawing(name, strokeScale); !drawing.isEmpty()) {
        renderer = std::make_unique<QSvgRenderer>(drawing);
        if (!renderer->isValid()) renderer.reset();
    }
    return renderers.emplace(key, std::move(renderer)).first->second.get();
}

double Symbols::strokeWidth(double side, QFont::Weight weight) {
    return std::max(side * symbolGridStroke / 24.0, 1.0) * symbolWeightFactor(weight);
}

void Symbols::paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& color,
                    QFont::Weight weight) {
    const double side = std::min(box.width(), box.height());
    // Stepped, so a handful of drawings serve every size and weight.
    const double scale =
        side > 0 ? std::round(strokeWidth(side, weight) / (side * symbolGridStroke / 24.0) * 20) / 20 : 1.0;
    QSvgRenderer* drawing = renderer(name, scale);
    if (!drawing) {
        symbolMissing(painter, box, color);
        return;
    }
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(std::max(1, qCeil(box.width() * ratio)), std::max(1, qCeil(box.height() * ratio)));
    // Tinted images are kept; screens draw the same few symbols at a few sizes and colours.
    static QHash<QString, QImage> tinted;
    const QString key = name + QLatin1Char('|') + QString::number(pixels.width()) + QLatin1Char('x') +
                        QString::number(pixels.height()) + QLatin1Char('|') +
                        QString::number(color.rgba(), 16) + QLatin1Char('|') + QString::number(scale);
    auto found = tinted.constFind(key);
    if (found == tinted.constEnd()) {
        if (tinted.size() > 512) tinted.clear();
        found = tinted.insert(key, symbolTinted(*drawing, pixels, color));
    }
    painter.drawImage(box, found.value());
}

QIcon Symbols::icon(const QString& name, const QColor& color, int size) {
    const qreal scale = 2;
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, name, QRectF(0, 0, size, size), color);
    return QIcon(pixmap);
}

SymbolView::SymbolView(QString name, ColorToken color, int size, QWidget* parent)
    : SymbolView(std::move(name), color, size, QFont::Normal, parent) {}

SymbolView::SymbolView(QString name, ColorToken color, int size, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), color_(color), weight_(weight) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Beside a text it only decorates it; one that means something on its own is given a name.
    Accessibility::makeDecorative(*this);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SymbolView::setName(const QString& name) {
    name_ = name;
    update();
}

void SymbolView::setColorToken(ColorToken color) {
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Symbols::paint(painter, name_, QRectF(rect()).adjusted(1, 1, -1, -1), Theme::color(color_), weight_);
}

} // namespace lumo
