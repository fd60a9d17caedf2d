/*
 * Draws a placed BoardScene with QPainter. paint() fills the panel, then walks scene.placed and
 * hands each item that touches the exposed area to the painter for its kind, under clips that keep
 * the grid above the footers and the countries inside their scrolled part. Texts and looks are
 * looked up in the scene by the item's row, column or footer index, so the scene must be described
 * and placed for the same board first. BoardMarks supplies the strengths of the hover shade and
 * the selection ring. Fills and shaped texts stay in static caches between paints, and BoardScene
 * measures with the same fonts, titles and cellLines(), so hit areas match the drawing.
 */
#include "app/ui/languages/BoardPainter.h"

#include "app/model/ComponentTexts.h"
#include "app/ui/components/EdgeFade.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStaticText>
#include <algorithm>
#include <map>
#include <tuple>

namespace lumo {

namespace {

// The model's strings are read as UTF-8, which is how fromStdString decodes them.
QString boardPaintedText(const std::string& text) {
    return QString::fromStdString(text);
}

QPainterPath boardRounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A square's rounded fill, drawn once per size and colour and then copied: filling an antialiased
// path for every square was most of the board's paint.
const QPixmap& boardSquareTile(QSize size, qreal ratio, const QColor& color) {
    using Key = std::tuple<int, int, qreal, QRgb>;
    // Nothing locks this map, so calls must stay on one thread. A returned reference lasts until a
    // later call clears the map; use it at once, as paintCell's fill does.
    static std::map<Key, QPixmap> tiles;
    // The device ratio is part of the key because a tile made for a ratio of 1 would be scaled up
    // and blurred on a screen with a ratio of 2. The colour counts with its alpha.
    const Key key{size.width(), size.height(), ratio, color.rgba()};
    auto found = tiles.find(key);
    if (found != tiles.end()) return found->second;
    if (tiles.size() > 64) tiles.clear(); // sizes and colours change only with the window and theme
    // Allocated in device pixels: a height of 38 at ratio 2 gives 76 rows of pixels. Setting the
    // ratio afterwards lets the painter below, and the later drawPixmap, work in logical units.
    QPixmap tile(size * ratio);
    tile.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, and the corners outside the rounded path are never
    // painted, so they have to be made transparent first.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(boardRounded(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 6), color);
    // Ends painting before the pixmap is copied into the map, as a pixmap still being painted on
    // can't simply share its data.
    painter.end();
    return tiles.emplace(key, tile).first->second;
}

// Ranks and badges repeat all over the board: each is shaped once per font and then only drawn, as
// shaping every square's text was most of a first paint.
const QStaticText& boardShapedText(const QString& text, const QFont& font) {
    static std::map<std::pair<QString, QString>, QStaticText> shaped;
    // The font's key stands beside the text, since the same number in the rank font and in the
    // badge font has different glyphs and a different size.
    const std::pair<QString, QString> key{text, font.key()};
    auto found = shaped.find(key);
    if (found != shaped.end()) return found->second;
    if (shaped.size() > 4096) shaped.clear(); // a few hundred ranks and badges per font
    QStaticText made(text);
    // Set explicitly because the default format guesses, and text that looks like markup would be
    // laid out as rich text.
    made.setTextFormat(Qt::PlainText);
    made.setPerformanceHint(QStaticText::AggressiveCaching);
    // Laid out here for the given font, so that size() in boardDrawCentred measures that font and
    // not the default one. Drawing with another font or a scaling transform would make Qt lay it
    // out again.
    made.prepare(QTransform(), font);
    return shaped.emplace(key, std::move(made)).first->second;
}

// Draws `text` in the painter's font centred in `box`.
void boardDrawCentred(QPainter& painter, const QRect& box, const QString& text) {
    if (text.isEmpty()) return;
    const QStaticText& shaped = boardShapedText(text, painter.font());
    const QSizeF size = shaped.size();
    painter.drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                   box.top() + (box.height() - size.height()) / 2),
                           shaped);
}

} // namespace

// Compares with sameSpot, which ignores the badge flag, so moving from a square onto its own badge
// keeps the shade. With hoverIn at 0.25 the square being entered gets 0.25 and the one being left
// 0.75. The hovered square is tested first and so wins if both marks name the same spot.
double BoardMarks::hoverStrength(const BoardHit& cell) const {
    if (cell.kind != BoardHit::Kind::cell) return 0;
    if (cell.sameSpot(hover)) return hoverIn;
    if (cell.sameSpot(unhovered)) return 1 - hoverIn;
    return 0;
}

// Goes by keyword id and not by place, so the ring stays with its keyword when sorting or
// filtering moves the square. The clamp keeps the result a valid opacity even if ringIn runs
// outside 0 to 1. An empty optional equals no id.
double BoardMarks::ringStrength(int64_t id) const {
    if (selected == id) return std::clamp(ringIn, 0.0, 1.0);
    if (unselected == id) return std::clamp(1 - ringIn, 0.0, 1.0);
    return 0;
}

QFont BoardPainter::rankFont() {
    return Theme::tabularFont(TextStyle::body, QFont::DemiBold);
}

QFont BoardPainter::badgeFont() {
    return Theme::tabularFont(TextStyle::caption2, QFont::DemiBold);
}

// Centres the two lines as one block. In a square from y 0 with height 38 the centre is 18; with
// line heights of 16 and 12 the block starts at 18 - 14 = 4, the rank takes 4 to 19 and the badge
// starts at 20. Without a badge the second rect has no height and the rank is centred alone.
std::pair<QRect, QRect> BoardPainter::cellLines(const QRect& square, bool withBadge) {
    const int rankHeight = QFontMetrics(rankFont()).height();
    const int badgeHeight = withBadge ? QFontMetrics(badgeFont()).height() : 0;
    const int top = square.center().y() - (rankHeight + badgeHeight) / 2;
    return {QRect(square.left(), top, square.width(), rankHeight),
            QRect(square.left(), top + rankHeight, square.width(), badgeHeight)};
}

// Shared with BoardScene::placeSearchHeader, which sizes the clickable area from this text, so the
// words drawn and the area hit can't drift apart in a translation.
QString BoardPainter::searchTitle() {
    return QObject::tr("Search");
}

QString BoardPainter::resetText() {
    return QObject::tr("Reset");
}

void BoardPainter::paint(QPainter& painter, const BoardScene& scene, const BoardMarks& marks, const QRect& panel,
                         const QRect& exposed, bool scrolledToEnd) {
    painter.setRenderHint(QPainter::Antialiasing);
    paintOutline(painter, panel, 8, {.fill = Theme::color(ColorToken::surface)});
    // The grid stops where the footers stand, which ride the bottom edge while the board's height
    // moves.
    const QRect above(panel.left(), panel.top(), panel.width(), scene.footerTop - panel.top());
    for (const BoardPlaced& item : scene.placed) {
        if (!item.rect.adjusted(-4, -4, 4, 4).intersects(exposed)) continue; // rings reach past a square
        // Each item gets its own saved state, so its clip, font, pen, brush and opacity don't leak
        // into the next one.
        painter.save();
        // Both clips intersect, so a country square in the scrolling arrangement is cut sideways
        // by scrollClip and below by the footers' top edge.
        if (scene.clipped(item.hit)) painter.setClipRect(scene.scrollClip, Qt::IntersectClip);
        if (item.hit.kind != BoardHit::Kind::footer) painter.setClipRect(above, Qt::IntersectClip);
        switch (item.hit.kind) {
        case BoardHit::Kind::cell:
            paintCell(painter, scene, marks, item);
            break;
        case BoardHit::Kind::label:
            paintLabel(painter, scene, item);
            break;
        case BoardHit::Kind::footer:
            paintFooter(painter, scene, item);
            break;
        case BoardHit::Kind::countryHeader:
            paintCountryHeader(painter, scene, item);
            break;
        // The search title and the reset link land here; paintHeader tells them apart.
        default:
            paintHeader(painter, scene, item);
            break;
        }
        painter.restore();
    }
    // Painted after the items so that it lies over the squares, and left out at the end of the
    // scroll, where nothing more follows.
    if (scene.layout.scrolling && !scrolledToEnd) {
        const QRect clip = scene.scrollClip.intersected(above);
        // QRect::right() is the last pixel inside, hence the + 1: a clip from 100 with width 300
        // ends at 399, and the 28 pixels of fade run from 372 to 399.
        paintTrailingFade(painter, QRect(clip.right() - BoardScene::fade + 1, clip.top(), BoardScene::fade, clip.height()),
                          ColorToken::surface);
    }
    // Tests the rows themselves and not the shown ones, the same test by which place() gives
    // emptyNote its area.
    if (scene.rows->empty()) {
        painter.setPen(Theme::color(ColorToken::secondaryText));
        painter.setFont(Theme::font(TextStyle::body));
        painter.drawText(scene.emptyNote, Qt::AlignCenter, QObject::tr("No keywords yet."));
    }
}

void BoardPainter::paintHeader(QPainter& painter, const BoardScene& scene, const BoardPlaced& item) {
    if (item.hit.kind == BoardHit::Kind::searchHeader) {
        SortHeader::paintTitle(painter, item.rect, searchTitle(), scene.sort.key == "search", scene.sort.ascending,
                               Qt::AlignLeft);
        return;
    }
    // The link's area was sized from this caption font in placeSearchHeader, so a change of font
    // here needs the same change there.
    painter.setFont(Theme::font(TextStyle::caption));
    painter.setPen(Theme::color(ColorToken::accentStrong));
    painter.drawText(item.rect, Qt::AlignHCenter | Qt::AlignVCenter, resetText());
}

void BoardPainter::paintCountryHeader(QPainter& painter, const BoardScene& scene, const BoardPlaced& item) {
    const QRect r = item.rect.adjusted(0, 0, 0, -2);
    const std::string& column = scene.columns[item.hit.column];
    const bool active = scene.sort.key == column;
    auto score = scene.scores.find(column);
    const int lineHeight = 15;
    // The code's line moves with the score. In a header from y 0 with height 34, r ends at 31:
    // with a score the code starts at 1 and the score line at 16; without one the code itself
    // starts at 16, on the bottom line.
    QRect line1(r.left(), r.bottom() - (score != scene.scores.end() ? 2 * lineHeight : lineHeight), r.width(),
                lineHeight);
    painter.setFont(Theme::font(TextStyle::caption, active ? QFont::Bold : QFont::Medium));
    painter.setPen(Theme::color(active ? ColorToken::text : ColorToken::secondaryText));
    const QString code = boardPaintedText(column).toUpper();
    if (active) {
        const int codeWidth = painter.fontMetrics().horizontalAdvance(code);
        // The code, a gap of 3 and an arrow of 7 are centred together: a code 14 wide makes 24, so
        // it starts 12 left of the centre.
        const int left = line1.center().x() - (codeWidth + 3 + 7) / 2;
        painter.drawText(QRect(left, line1.top(), codeWidth, line1.height()), Qt::AlignCenter, code);
        Symbols::paint(painter, scene.sort.ascending ? "arrow.up" : "arrow.down",
                       QRectF(left + codeWidth + 3, line1.center().y() - 3.5, 7, 7),
                       Theme::color(ColorToken::text), QFont::Bold);
    } else {
        painter.drawText(line1, Qt::AlignCenter, code);
    }
    if (score == scene.scores.end()) return;
    auto previous = scene.previousScores.find(column);
    const auto change = ComponentTexts::scoreChange(
        score->second, previous == scene.previousScores.end() ? std::nullopt : std::optional(previous->second));
    const QFont font = Theme::tabularFont(TextStyle::caption2);
    const QFontMetrics metrics(font);
    const QString value = QString::number(score->second);
    // Stays empty when there is no change to tell, which the return below relies on before change
    // is read for its colour.
    const QString moved = change ? boardPaintedText(change->text) : QString();
    const int dot = 7;
    // Width of dot, score and change with gaps of 3, centred as one run. A score 14 wide and a
    // change 12 wide give 7 + 3 + 14 + 3 + 12 = 39; the score then starts 10 in and the change 27
    // in.
    const int total =
        dot + 3 + metrics.horizontalAdvance(value) + (moved.isEmpty() ? 0 : 3 + metrics.horizontalAdvance(moved));
    int x = r.center().x() - total / 2;
    const int y = line1.bottom() + 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(scoreTone(score->second), ColorToken::secondaryText)));
    painter.drawEllipse(QRectF(x, y + (lineHeight - dot) / 2.0, dot, dot));
    x += dot + 3;
    painter.setFont(font);
    // Text is drawn with the pen, which the dot had switched off.
    painter.setPen(Theme::color(ColorToken::secondaryText));
    // The rect is wider than the text needs; with left alignment only its left edge matters.
    painter.drawText(QRect(x, y, total, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
    if (moved.isEmpty()) return;
    x += metrics.horizontalAdvance(value) + 3;
    painter.setPen(Theme::color(change->color));
    painter.drawText(QRect(x, y, total, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, moved);
}

void BoardPainter::paintLabel(QPainter& painter, const BoardScene& scene, const BoardPlaced& item) {
    const BoardRowLabel& label = scene.labels[item.hit.row];
    const QFont titleFont = Theme::font(TextStyle::callout, QFont::DemiBold);
    const QFont subtitleFont = Theme::font(TextStyle::caption2);
    const QRect r = item.rect;
    painter.setPen(Theme::color(ColorToken::text));
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    // Cut to the label's width with the same font it is drawn in, so a long keyword doesn't run
    // into the squares.
    const QString title = RowText::cut(boardPaintedText(label.title), titleFont, r.width());
    if (label.subtitle.empty()) {
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, title);
        return;
    }
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int height = titleMetrics.height() + subtitleMetrics.height();
    // With a subtitle the two lines are centred as one block, the title's height above the
    // subtitle's; each line is cut to the width on its own.
    const int top = r.center().y() - height / 2;
    painter.drawText(QRect(r.left(), top, r.width(), titleMetrics.height()), Qt::AlignLeft, title);
    painter.setFont(subtitleFont);
    painter.setPen(Theme::color(ColorToken::faintText));
    painter.drawText(QRect(r.left(), top + titleMetrics.height(), r.width(), subtitleMetrics.height()),
                     Qt::AlignLeft, RowText::cut(boardPaintedText(label.subtitle), subtitleFont, r.width()));
}

void BoardPainter::paintCell(QPainter& painter, const BoardScene& scene, const BoardMarks& marks,
                             const BoardPlaced& item) {
    // Indexed by shown row and column, so describeRows() must have run since the board last
    // changed.
    const BoardCellLook& look = scene.looks[item.hit.row][item.hit.column];
    // A square that isn't enabled takes neither the hover shade nor, below, the ring.
    const double hovered = look.enabled ? marks.hoverStrength(item.hit) : 0;
    const auto fill = [&](const QColor& color) {
        painter.drawPixmap(item.rect.topLeft(),
                           boardSquareTile(item.rect.size(), painter.device()->devicePixelRatioF(), color));
    };
    if (hovered > 0) {
        painter.setOpacity(hovered);
        fill(Theme::color(ColorToken::accentFill));
        // Back to full opacity, or the fill, edge and texts that follow would fade along with the
        // shade.
        painter.setOpacity(1);
    }
    if (look.fill == BoardCellLook::Fill::surface) fill(Theme::color(ColorToken::surface));
    if (look.fill == BoardCellLook::Fill::tone) fill(Theme::strongFill(look.tone));
    if (look.badEdge) paintOutline(painter, QRectF(item.rect), 6, {.edge = Theme::color(ColorToken::bad)});
    const KeywordStatus* status = look.enabled ? scene.statusAt(item.hit.row, item.hit.column) : nullptr;
    if (const double ring = status != nullptr ? marks.ringStrength(status->keyword.id) : 0; ring > 0) {
        painter.setOpacity(ring);
        // Stands 3 pixels outside the square, with a radius of 8 against the square's 6 so that
        // the corners run alongside.
        paintOutline(painter, QRectF(item.rect).adjusted(-3, -3, 3, 3), 8,
                     {.edge = Theme::color(ColorToken::text), .width = 2});
        painter.setOpacity(1);
    }
    // Asks for a badge line only when there is a badge, so a rank without one sits in the middle
    // of its square.
    const auto [rankLine, badgeLine] = cellLines(item.rect, !look.badge.empty());
    painter.setFont(rankFont());
    painter.setPen(Theme::color(ColorToken::text));
    boardDrawCentred(painter, rankLine, boardPaintedText(look.rankText));
    if (look.badge.empty()) return;
    painter.setFont(badgeFont());
    painter.setPen(Theme::color(look.badgeColor));
    boardDrawCentred(painter, badgeLine, boardPaintedText(look.badge));
}

void BoardPainter::paintFooter(QPainter& painter, const BoardScene& scene, const BoardPlaced& item) {
    const BoardFooter& footer = scene.board.footers[item.hit.footer];
    // A divider of one pixel along the footer's top, stopping a pixel short of both sides of the
    // panel.
    painter.fillRect(QRect(item.rect.left() + 1, item.rect.top(), item.rect.width() - 2, 1),
                     Theme::color(ColorToken::border));
    const QFont font = Theme::font(TextStyle::callout);
    const QString text = boardPaintedText(footer.label);
    // The text area starts one pixel down to leave the divider free.
    const QRect line = item.rect.adjusted(14, 1, -14, 0);
    painter.setFont(font);
    painter.setPen(Theme::color(ColorToken::accentStrong));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    // The chevron follows the text: a label 100 wide starting at 14 ends at 114, so the chevron
    // stands from 119 to 129.
    const int x = line.left() + QFontMetrics(font).horizontalAdvance(text) + 5;
    Symbols::paint(painter, footer.on ? "chevron.up" : "chevron.down", QRectF(x, line.center().y() - 5, 10, 10),
                   Theme::color(ColorToken::accentStrong));
}

} // namespace lumo
