/*
 * Draws one of five schematic layouts out of rounded shapes and flat fills. The paint event passes
 * the widget's rectangle, id and background to the static paint, which keeps no state and so can
 * draw on a painter of the caller's too. The id picks a branch, and each branch places tiles,
 * phones and bars by fractions of the area mixed with fixed pixel margins. Theme colours are
 * looked up at each paint, while the background stays as given at construction.
 */
#include "app/ui/components/TemplateMock.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

void mockPhone(QPainter& painter, const QRectF& frame) {
    const double w = frame.width();
    const double h = frame.height();
    QPainterPath body;
    body.addRoundedRect(frame, 0.16 * w, 0.16 * w);
    painter.fillPath(body, Theme::color(ColorToken::text));
    // The inset comes from the width on all four sides, so the phone's rim is equally thick
    // however tall the frame is.
    const QRectF screen = frame.adjusted(0.06 * w, 0.06 * w, -0.06 * w, -0.06 * w);
    QPainterPath face;
    face.addRoundedRect(screen, 0.12 * w, 0.12 * w);
    painter.fillPath(face, Theme::color(ColorToken::surface));
    const QRectF lines = screen.adjusted(0.18 * w, 0.18 * w, -0.18 * w, -0.18 * w);
    const double line = 0.035 * h;
    const double gap = 0.04 * h;
    // Four lines and three gaps come to 0.26 of the height, centred on the screen: a 200-pixel
    // phone has 7-pixel lines, 8-pixel gaps and a 52-pixel block.
    const double total = 4 * line + 3 * gap;
    double y = lines.center().y() - total / 2;
    for (int i = 0; i < 4; ++i, y += line + gap) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(lines.left(), y, lines.width(), line), line / 2, line / 2);
        painter.fillPath(capsule, Theme::color(ColorToken::border));
    }
}

void mockTile(QPainter& painter, const QRectF& area, const QColor& background) {
    QPainterPath tile;
    tile.addRoundedRect(area, 4, 4);
    painter.fillPath(tile, background);
}

void mockBar(QPainter& painter, const QRectF& bar, const QColor& color = Qt::white) {
    QPainterPath capsule;
    capsule.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    painter.fillPath(capsule, color);
}

} // namespace

TemplateMock::TemplateMock(QString id, QColor background, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), background_(background) {
    // Theme colours are read while painting, so a repaint is enough to follow a change of
    // appearance.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void TemplateMock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), id_, background_);
}

void TemplateMock::paint(QPainter& painter, const QRectF& area, const QString& id, const QColor& background) {
    // Balances the restore at the end, so the clip, pen, brush and antialiasing set here don't
    // leak into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = area.width();
    const double H = area.height();
    const double x = area.left();
    const double y = area.top();
    QPainterPath rounded;
    rounded.addRoundedRect(area, 4, 4);
    if (id == QLatin1String("panorama")) {
        // A plain rectangle is enough here, as each tile rounds its own corners; it cuts whatever
        // the tilted phone pushes past the area.
        painter.setClipRect(area);
        const double half = (W - 2) / 2;
        mockTile(painter, QRectF(x, y, half, H), background);
        mockTile(painter, QRectF(x + half + 2, y, half, H), background);
        painter.save();
        // With the origin moved to the centre, the phone's rectangle is given symmetrically around
        // zero and turns about its own middle. The inner restore puts the bars back in upright
        // area coordinates.
        painter.translate(area.center());
        painter.rotate(-24);
        mockPhone(painter, QRectF(-0.16 * W, -0.35 * H, 0.32 * W, 0.7 * H));
        painter.restore();
        mockBar(painter, QRectF(x + 6, y + 6, 0.3 * W, 5));
        mockBar(painter, QRectF(x + W - 6 - 0.3 * W, y + 6, 0.3 * W, 5));
    } else if (id == QLatin1String("full-bleed")) {
        // The band and the rest are square fills, so this clip is what rounds the outer corners.
        painter.setClipPath(rounded);
        const double band = 0.18 * H;
        painter.fillRect(QRectF(x, y, W, band), Theme::color(ColorToken::accent));
        mockBar(painter, QRectF(x + (W - 0.55 * W) / 2, y + band / 2 - 2.5, 0.55 * W, 5));
        const QRectF rest(x, y + band, W, H - band);
        painter.fillRect(rest, Theme::color(ColorToken::surface));
        const QRectF column = rest.adjusted(10, 10, -10, -10);
        // Six 4-pixel lines with five 6-pixel gaps make 54 pixels; the loop's step of 10 is one
        // line plus one gap and must change with them.
        const double total = 6 * 4 + 5 * 6;
        double lineY = column.center().y() - total / 2;
        for (int i = 0; i < 6; ++i, lineY += 10)
            mockBar(painter, QRectF(column.left(), lineY, column.width(), 4), Theme::color(ColorToken::border));
    } else if (id == QLatin1String("duo")) {
        const QRectF tile(x, y + (H - 0.62 * H) / 2, W, 0.62 * H);
        mockTile(painter, tile, background);
        const double phoneW = 0.22 * W;
        const double phoneH = 0.46 * H;
        // The phones stand 3 pixels either side of the tile's centre, which makes the 6-pixel gap
        // used for the second one.
        const double left = tile.center().x() - phoneW - 3;
        const double top = tile.center().y() - phoneH / 2 + 6;
        mockPhone(painter, QRectF(left, top, phoneW, phoneH));
        mockPhone(painter, QRectF(left + phoneW + 6, top, phoneW, phoneH));
        mockBar(painter, QRectF(tile.center().x() - 0.25 * W, tile.top() + 4, 0.5 * W, 4));
    } else if (id == QLatin1String("feature-grid")) {
        mockTile(painter, area, background);
        mockBar(painter, QRectF(x + (W - 0.6 * W) / 2, y + 8, 0.6 * W, 5));
        mockPhone(painter, QRectF(x + 6, y + H - 6 - 0.62 * H, 0.36 * W, 0.62 * H));
        const double rowsHeight = 4 * 5 + 3 * 8;
        // The rows are 44 pixels high in all; the extra 10 moves them below centre, away from the
        // heading bar.
        double rowY = y + H / 2 - rowsHeight / 2 + 10;
        // Counts back from the right edge: an 8-pixel margin, then the bar, a 3-pixel gap and the
        // 5-pixel dot.
        const double left = x + W - 8 - (5 + 3 + 0.26 * W);
        for (int i = 0; i < 4; ++i, rowY += 13) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(left, rowY, 5, 5));
            mockBar(painter, QRectF(left + 8, rowY + 0.5, 0.26 * W, 4));
        }
    } else {
        painter.setClipPath(rounded);
        mockTile(painter, area, background);
        const double top = y + 0.06 * H;
        mockBar(painter, QRectF(x + (W - 0.6 * W) / 2, top, 0.6 * W, 6));
        QColor sub(Qt::white);
        sub.setAlphaF(0.75f);
        mockBar(painter, QRectF(x + (W - 0.42 * W) / 2, top + 9, 0.42 * W, 4), sub);
        // The phone starts at 0.31 of the height and ends at 1.06, so its foot runs off the
        // picture and the clip cuts it. At a height of 100 it spans 31 to 106.
        mockPhone(painter, QRectF(x + (W - 0.62 * W) / 2, y + H - 0.75 * H + 0.06 * H, 0.62 * W, 0.75 * H));
    }
    painter.restore();
}

} // namespace lumo
