/*
 * Builds the two kinds of tile that show a release's numbers, from faces whose texts are already
 * worded. A metric tile is built once and then updated: set() works out what differs, moves the
 * number and the bars, and leaves the remaining texts to showFace(). A ranks tile is fixed once
 * built, so newer numbers need a new tile, and rollFrom() carries the counts over from the old
 * one. Both share the helpers for the column and the number font.
 */
#include "app/ui/impact/ImpactTileViews.h"

#include "app/model/FigureExplanations.h"
#include "app/model/impact/ImpactTiles.h"
#include "app/model/review/ReviewTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/SplitBar.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ImpactSpark.h"
#include "app/ui/impact/RankCountsLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {
namespace {

QString tileText(const std::string& text) {
    return QString::fromStdString(text);
}

// Both the numbers and the baseline offsets are worked out with this font, so a change to it moves
// the arrows and the secondary counts along with the digits.
QFont tileNumberFont() {
    QFont font = Theme::tabularFont(TextStyle::title1, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.44);
    return font;
}

QHBoxLayout* tileLabelRow(const QString& label, const QString& info, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(
        new ThemedLabel(label, ColorToken::secondaryText, Theme::font(TextStyle::caption), parent));
    row->addWidget(new InfoTip(info, parent));
    row->addStretch(1);
    return row;
}

// The layout is installed on the tile at once, so rows added to it become the tile's children.
QVBoxLayout* tileColumn(QWidget* tile) {
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(4);
    return column;
}

// "▲ 3" in the tone's text colour, muted at 0; the count rolls when it changes. Read as words: "3
// higher".
QWidget* rankCount(const QString& arrow, const QString& spoken, int64_t count, ColorToken tint,
                   RollingNumber*& number, QWidget* parent) {
    // The group owns the number; the caller's pointer is set through the reference only so that
    // the tile can roll it later.
    auto* group = new QWidget(parent);
    group->setAccessibleName(spoken.arg(count));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const ColorToken color = count >= 1 ? tint : ColorToken::mutedText;
    // The arrow stands on the number's baseline.
    auto* mark = new ThemedLabel(arrow, color, Theme::font(TextStyle::body, QFont::Bold), group);
    mark->setContentsMargins(0, FirstBaseline::drop(mark->font(), tileNumberFont()), 0, 0);
    // Both parts are aligned to the top because the arrow's offset counts from a shared top edge;
    // centring either would break the common baseline.
    row->addWidget(mark, 0, Qt::AlignTop);
    number = new RollingNumber(QString::number(count), color, tileNumberFont(), group);
    row->addWidget(number, 0, Qt::AlignTop);
    return group;
}

} // namespace

// The labels start empty and get their texts from showFace() at the end, so a first face and a
// later one go through the same code. The number is the exception: showFace() leaves its text
// alone, because set() has to choose between rolling and replacing it.
MetricTileView::MetricTileView(const MetricTileFace& face, QWidget* parent) : QWidget(parent), face_(face) {
    auto* column = tileColumn(this);
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    label_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    labelRow->addWidget(label_);
    labelRow->addWidget(new InfoTip(tileText(face.info), this));
    labelRow->addStretch(1);
    column->addLayout(labelRow);

    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(5);
    value_ = new RollingNumber({}, ColorToken::text, tileNumberFont(), this);
    valueRow->addWidget(value_);
    unit_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    valueRow->addWidget(unit_);
    FirstBaseline::align(*valueRow, {value_, unit_});
    valueRow->addStretch(1);
    column->addLayout(valueRow);

    auto* changeRow = new QHBoxLayout;
    changeRow->setSpacing(6);
    change_ = new ThemedLabel({}, ColorToken::secondaryText,
                              Theme::tabularFont(TextStyle::caption, QFont::DemiBold), this);
    changeRow->addWidget(change_, 0, Qt::AlignVCenter);
    was_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    was_->setLineLimit(2);
    changeRow->addWidget(was_, 1);
    column->addLayout(changeRow);

    // The format reads the kept face, so the bars follow a tile whose unit changes.
    const MetricTileFace::Bars firstBars = face.bars.value_or(MetricTileFace::Bars{});
    // The bars are created even for a face without any, with default values, and showFace() hides
    // them. A later face that has bars then only needs to set and show them.
    bars_ = new BeforeAfterBars(
        firstBars.before, firstBars.after, face.barsTone(),
        [this](double value) {
            // face_ is filled in the initializer list, so it can be read here from the first call
            // on. A face without bars is formatted as a daily value.
            const bool perDay = !face_.bars || face_.bars->perDay;
            return tileText(perDay ? ReviewTexts::perDayText(value) : ReviewTexts::wholeNumberText(value));
        },
        false, this);
    // 8 above the bars, on top of the column's 4.
    bars_->setContentsMargins(0, 8, 0, 0);
    column->addWidget(bars_);
    column->addStretch(1);
    value_->setText(tileText(face.value));
    showFace(face);
    Accessibility::makeOneElement(*this);
}

// An equal face changes nothing, so a repeated update doesn't restart a roll that is under way.
void MetricTileView::set(const MetricTileFace& face, bool animated) {
    if (face == face_) return;
    // Has to be worked out before showFace() replaces face_, or the new face would be compared
    // with itself. Bars that appear for the first time count as moved, since an empty optional
    // differs from a filled one.
    const bool barsMoved = face.bars && (face.bars != face_.bars || face.barsTone() != face_.barsTone());
    if (animated)
        value_->roll(tileText(face.value));
    else
        value_->setText(tileText(face.value));
    // Runs before the bars get their values, because their format looks up perDay in face_. The
    // other way round, a tile that switches from daily values to whole numbers would format the
    // new values the old way.
    showFace(face);
    // Revised numbers of the same day roll no digits, but their bars still slide.
    if (barsMoved) bars_->set(face.bars->before, face.bars->after, face.barsTone(), isVisible());
}

// Applies all of a face except the number's text and the bars' values, which set() and the
// constructor handle because those can be animated.
void MetricTileView::showFace(const MetricTileFace& face) {
    face_ = face;
    label_->setText(tileText(face.label));
    value_->setColorToken(face.value == "—" ? ColorToken::mutedText : ColorToken::text);
    unit_->setText(tileText(face.unit));
    unit_->setVisible(!face.unit.empty());
    // Without a change the label keeps its former text but is hidden, so the old text doesn't
    // show.
    change_->setVisible(face.change.has_value());
    if (face.change) {
        change_->setText(tileText(face.change->text));
        change_->setColorToken(face.changeColor());
    }
    was_->setText(tileText(face.wasLine()));
    bars_->setVisible(face.bars.has_value());
}

RanksTileView::RanksTileView(const RanksTileFace& face, const ImpactSparkPoints* spark, QWidget* parent)
    : QWidget(parent) {
    auto* column = tileColumn(this);
    column->addLayout(tileLabelRow(tr("Keyword ranks"), FigureExplanations::rankMoves, this));
    // Only the counts body creates the two rolling numbers. With a headline body higher_ and
    // lower_ stay null, and rollFrom() relies on that.
    if (face.body != RanksTileFace::Body::counts) {
        const bool none = face.body == RanksTileFace::Body::noMoves;
        column->addWidget(new ThemedLabel(tileText(face.headline),
                                          none ? ColorToken::mutedText : ColorToken::text, tileNumberFont(),
                                          this));
        auto* caption = new ThemedLabel(tileText(face.caption), ColorToken::secondaryText,
                                        Theme::font(TextStyle::caption), this);
        caption->setWordWrap(true);
        column->addWidget(caption);
    } else {
        // The two rankCount() calls fill higher_ and lower_ while the arguments are evaluated. The
        // groups start as children of the tile, and the line then takes them over.
        column->addWidget(new RankCountsLine(
            rankCount("▲", tr("%1 higher"), face.higher, ColorToken::goodText, higher_, this),
            rankCount("▼", tr("%1 lower"), face.lower, ColorToken::badText, lower_, this),
            tileText(face.secondaryCounts), tileNumberFont(), this));

        auto* top10 = new QHBoxLayout;
        top10->setSpacing(6);
        // With no earlier top 10 to compare with, the text stays plain and grey; the tone and the
        // heavier font are kept for a real comparison.
        const bool ranked = !face.top10Was.empty();
        top10->addWidget(new ThemedLabel(tileText(face.top10),
                                         ranked ? toneTextColor(face.top10Tone, ColorToken::secondaryText)
                                                : ColorToken::secondaryText,
                                         ranked ? Theme::tabularFont(TextStyle::caption, QFont::DemiBold)
                                                : Theme::font(TextStyle::caption),
                                         this));
        if (ranked)
            top10->addWidget(new ThemedLabel(tileText(face.top10Was), ColorToken::secondaryText,
                                             Theme::font(TextStyle::caption), this));
        top10->addStretch(1);
        column->addLayout(top10);

        column->addSpacing(8);
        // Steady and unranked keywords share the middle part: 3 higher, 5 steady, 2 unranked and 1
        // lower give the bar 3, 7 and 1.
        auto* split = new SplitBar(face.higher, face.steady + face.unranked, face.lower, this);
        split->setFixedHeight(6);
        column->addWidget(split);
    }
    // A group named by its figures rather than one element: its chart is a Tab stop of its own,
    // whose days a screen reader walks.
    const QString figures = Accessibility::childrenText(*this);
    // The chart is added after the texts were collected, so the group's name holds the figures
    // alone. A null spark leaves the chart out, whichever body the tile has.
    if (spark) {
        column->addSpacing(6);
        column->addWidget(new ImpactSpark(*spark, this));
    }
    column->addStretch(1);
    Accessibility::makeGroup(*this, figures);
}

// Call it while the replaced tile still exists, since its numbers are read here. Each count rolls
// only if both tiles have it; when the old tile showed a headline, the new counts stay as they
// were built.
void RanksTileView::rollFrom(const RanksTileView& replaced) {
    if (higher_ && replaced.higher_) higher_->rollFrom(replaced.higher_->rollOrigin());
    if (lower_ && replaced.lower_) lower_->rollFrom(replaced.lower_->rollOrigin());
}

} // namespace lumo
