/*
 * Draws an analysis day by day for one chosen measure. show() stores the analysis and setMeasure()
 * stores the measure; both end in redraw(), which lets VisibilityChartData decide between a
 * sentence, a full before-and-after comparison and plain daily bars. comparisonSpec() and
 * dailySpec() turn the data into a ChartDescription, and drawChart() hands that to the view.
 * drawn_ keeps the description currently on screen, even halfway through a movement, so
 * setMeasure() has to copy it before redraw() replaces it.
 */
#include "app/ui/visibility/VisibilityChart.h"

#include "app/model/ValueTexts.h"
#include "app/ui/charts/ChartDescription.h"
#include "app/ui/charts/ChartLegendEntry.h"
#include "app/ui/charts/ChartMotion.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/BeforeAfterBars.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {
namespace {

using Measure = VisibilityChartData::Measure;
using DayKind = VisibilityChartData::DayKind;

// Days are handled as the second they start at, so adding this to a day's start gives its end,
// which is also the start of the next day.
constexpr double secondsInDay = 86'400;
constexpr int visibilityChartHeight = 190;
// The order is a contract: the picker's segment index, the index in tips_ and the enum's integer
// value are used for one another. A measure added or moved here must match its place in the enum,
// or the picker would select the wrong one.
const Measure allMeasures[] = {Measure::impressions, Measure::pageViews, Measure::downloads};

// Two measures draw the same bars, a day's one bar "All", when neither splits impressions by part;
// a change between them moves the bars rather than fading.
bool visibilitySameBars(const VisibilityImpact& analysis, Measure from, Measure to) {
    // Both measures must also be shown in the same way. Page views and downloads that are both
    // daily bars can move into each other, but page views as a comparison and downloads as a
    // sentence cannot, and a change to or from impressions never does.
    const auto content = VisibilityChartData(analysis, from).content();
    const bool drawn =
        content == VisibilityChartData::Content::comparison || content == VisibilityChartData::Content::daily;
    return drawn && from != Measure::impressions && to != Measure::impressions &&
           content == VisibilityChartData(analysis, to).content();
}

// How far apart from the card the grey bars stand: the lighter part of a before bar as much as a
// bar needs to be seen, the rest of it more.
constexpr double beforeBarSeen = 3.0;
constexpr double beforeBarMainSeen = 4.5;

// Bars, band, average line and legend all take the after color from here, so they agree on whether
// the change is good or bad.
ColorToken afterColorOf(const VisibilityChartData& data) {
    return toneColor(data.change.tone, ColorToken::accent);
}

ChartColor visibilityBarColor(const VisibilityChartData& data, const VisibilityChartData::Bar& bar) {
    // Days before, left-out spikes and the go-live day share one grey and are told apart by
    // opacity. Only before days and days not compared ask for extra contrast: a before bar's
    // "Other" part gets 3.0, its remaining part 4.5, and a spike 0. The part is recognized by its
    // name, so renaming it in the data would give it 4.5 as well.
    const ColorToken token = bar.kind == DayKind::after   ? afterColorOf(data)
                             : bar.kind == DayKind::other ? ColorToken::border
                                                          : ColorToken::faintText;
    // A before day's bar and a day not compared are greys that must still show on the card; the
    // lighter part of a before bar stays lighter than the rest of it.
    const double seen = bar.kind == DayKind::other    ? beforeBarSeen
                        : bar.kind != DayKind::before ? 0
                        : bar.part == "Other"         ? beforeBarSeen
                                                      : beforeBarMainSeen;
    return {token, VisibilityChartData::barOpacity(bar), seen};
}

// Returns the start of each matching day in the order of the daily list, leaving out a day whose
// date gives no start. Callers take front() and back() as the first and last day, so the list has
// to be in date order, and they must check for an empty result first.
std::vector<double> daysOfKind(const VisibilityImpact& analysis, DayKind kind) {
    std::vector<double> days;
    for (const auto& day : analysis.daily)
        if (day.kind == kind)
            if (const auto start = VisibilityChartData::dayStart(day.date)) days.push_back(*start);
    return days;
}

// A day as assistive technology reads it, from the day's start in UTC.
QString visibilityDay(double start) {
    return QString::fromStdString(ValueTexts::shortDate(start));
}

// What a screen reader hears of one day's bar: the day, the measure's value, its stacked parts and,
// above a cut bar, the top of the scale.
QString visibilitySpokenBar(const VisibilityChartData& data, const VisibilityImpact::DayTotals& day,
                            const std::vector<VisibilityChartData::Bar>& parts, std::optional<double> top) {
    // Needs at least one part, because the day is read from the first one; comparisonSpec() skips
    // days without any.
    QString spoken = QStringLiteral("Day: %1, %2: %3")
                         .arg(visibilityDay(parts.front().day),
                              QString::fromStdString(VisibilityChartData::label(data.measure)))
                         .arg(data.valueOf(day));
    // A single part would only repeat the day's value, so parts are read out from two upwards.
    if (parts.size() > 1)
        for (const auto& part : parts)
            spoken += QStringLiteral(", %1 %2").arg(QString::fromStdString(part.part)).arg(part.value);
    if (top) spoken += QStringLiteral(", Top: %1").arg(QString::fromStdString(ReviewTexts::perDayText(*top)));
    return spoken;
}

// The end is exclusive, the start of the day after the last one, so one day is taken off before it
// is spoken. A span from 0 to 432,000 seconds covers five days, and its end is named by the fifth,
// which starts at 345,600.
QString visibilitySpan(double from, double to) {
    return QStringLiteral("s: %1, e: %2").arg(visibilityDay(from), visibilityDay(to - secondsInDay));
}

ChartRule visibilityDayRule(double day, double opacity, const ChartText& label, RuleLabelPlace place,
                            const QString& name) {
    // Half a day, 43,200 seconds, is added so that the line runs through the middle of its day and
    // not along the midnight where the day begins.
    ChartRule rule{true, day + secondsInDay / 2, {}, {}, {{ColorToken::text, opacity}, 1, {3, 3}}};
    rule.label = label;
    rule.place = place;
    rule.spoken = QStringLiteral("%1: %2").arg(name, visibilityDay(day));
    return rule;
}

// Puts together the full comparison: stacked bars for the days, a line for each average over its
// own days, the band between the averages and the upright lines for the releases. Each of these is
// left out on its own when its days or date are missing, so a partial analysis still gives a
// chart.
ChartDescription comparisonSpec(const VisibilityChartData& data) {
    const auto& analysis = data.analysis;
    const double top = data.scaleTop();
    ChartDescription description;
    description.x = {ChartXAxis::Kind::days, {}, {}, 8, {}};
    // The scale is fixed to the data's own top and not left to the tallest bar, so one unusual day
    // cannot flatten all the others.
    description.y = {true, 0.0, top, 4, {}};
    description.topInset = 14;
    ChartBars bars;
    for (const auto& day : analysis.daily) {
        const auto dayBars = data.dayBars(day);
        if (dayBars.empty()) continue;
        ChartBar bar{dayBars.front().day, {}, {}};
        // Heights are held to the top of the scale: with a top of 100, a part of 250 is drawn as
        // 100. The spoken text and the label use the real value.
        for (const auto& part : dayBars)
            bar.segments.emplace_back(std::min(static_cast<double>(part.value), top),
                                      visibilityBarColor(data, part));
        // Marks a left-out day that rises above the scale. With a top of 100 and a value of 250
        // the bar carries "250" and an upward arrow, and the spoken text adds the top, so neither
        // reader takes the cut height for the figure.
        const bool spike = day.kind == DayKind::excluded && static_cast<double>(data.valueOf(day)) > top;
        if (spike) bar.label = ChartText{QString::number(data.valueOf(day)) + QStringLiteral("\u2191")};
        bar.spoken = visibilitySpokenBar(data, day, dayBars, spike ? std::optional(top) : std::nullopt);
        bars.bars.push_back(std::move(bar));
    }
    description.marks.emplace_back(std::move(bars));
    const ColorToken after = afterColorOf(data);
    if (const auto before = daysOfKind(analysis, DayKind::before); !before.empty()) {
        // Runs from the start of the first before day to the end of the last one; without the
        // added day the line would stop where the last bar begins.
        ChartRule rule{false,
                       data.averageBefore,
                       before.front(),
                       before.back() + secondsInDay,
                       {{ColorToken::secondaryText}, 3, {}, true}};
        rule.label =
            ChartText{QString::fromStdString("before " + ReviewTexts::perDayText(data.averageBefore)),
                      {ColorToken::secondaryText},
                      TextStyle::caption2,
                      QFont::DemiBold};
        rule.place = RuleLabelPlace::aboveStart;
        rule.spoken = visibilitySpan(before.front(), before.back() + secondsInDay) +
                      QStringLiteral(", Average before: %1")
                          .arg(QString::fromStdString(ReviewTexts::perDayText(data.averageBefore)));
        description.marks.emplace_back(std::move(rule));
    }
    if (const auto afterDays = daysOfKind(analysis, DayKind::after); !afterDays.empty()) {
        const double from = afterDays.front();
        const double to = afterDays.back() + secondsInDay;
        // A band needs its lower edge first, whichever way the change went: averages of 40 before
        // and 55 after give 40 to 55, and so do 55 before and 40 after.
        ChartBand band{from,
                       to,
                       std::min(data.averageBefore, data.averageAfter),
                       std::max(data.averageBefore, data.averageAfter),
                       {after, 0.16}};
        band.spoken =
            visibilitySpan(from, to) + QStringLiteral(", b: %1, a: %2")
                                           .arg(QString::fromStdString(ReviewTexts::perDayText(*band.y0)),
                                                QString::fromStdString(ReviewTexts::perDayText(*band.y1)));
        description.marks.emplace_back(std::move(band));
        // Carries the before average on across the after days as a thin dashed line, so the band
        // can be read as the distance from the old level to the new one.
        description.marks.emplace_back(
            ChartRule{false, data.averageBefore, from, to, {{ColorToken::secondaryText, 0.6}, 1, {3, 3}}});
        ChartRule rule{false, data.averageAfter, from, to, {{after}, 3, {}, true}};
        rule.label = ChartText{QString::fromStdString("after " + ReviewTexts::perDayText(data.averageAfter) +
                                                      " \u00b7 " + data.change.text),
                               {toneTextColor(data.change.tone, ColorToken::text)},
                               TextStyle::caption2,
                               QFont::Bold};
        rule.place = RuleLabelPlace::aboveEnd;
        rule.spoken = visibilitySpan(from, to) +
                      QStringLiteral(", Average after: %1")
                          .arg(QString::fromStdString(ReviewTexts::perDayText(data.averageAfter)));
        description.marks.emplace_back(std::move(rule));
    }
    // A live date that cannot be turned into a day leaves out the line and nothing else.
    if (const auto live = VisibilityChartData::dayStart(analysis.liveDate))
        description.marks.emplace_back(
            visibilityDayRule(*live, 0.5,
                              ChartText{QString::fromStdString(analysis.version + " live"),
                                        {ColorToken::text},
                                        TextStyle::caption2,
                                        QFont::DemiBold},
                              RuleLabelPlace::plotTopLeading, QStringLiteral("Live")));
    // Present when the analysis joins this update with an earlier one. That release gets a fainter
    // line, 0.35 against 0.5, and only its version as label, so the live day stays the main one.
    if (analysis.combinedWith)
        if (const auto earlier = VisibilityChartData::dayStart(analysis.combinedWith->liveDate))
            description.marks.emplace_back(
                visibilityDayRule(*earlier, 0.35,
                                  ChartText{QString::fromStdString(analysis.combinedWith->version),
                                            {ColorToken::text},
                                            TextStyle::caption2},
                                  RuleLabelPlace::plotTopTrailing, QStringLiteral("Earlier")));
    description.accessibleName =
        QString::fromStdString(VisibilityChartData::label(data.measure) +
                               " per day: " + ReviewTexts::perDayText(data.averageBefore) + " before, " +
                               ReviewTexts::perDayText(data.averageAfter) + " after");
    return description;
}

// Plain bars for when there is no comparison to draw: no averages, no band, no parts and a single
// color. The scale gets no fixed top here, so values are passed on uncut.
ChartDescription dailySpec(const VisibilityChartData& data) {
    ChartDescription description;
    description.x = {ChartXAxis::Kind::days, {}, {}, 8, {}};
    description.y.visible = true;
    ChartBars bars;
    bars.cornerRadius = 0;
    for (const auto& day : data.analysis.daily) {
        // Only days counted as before or after are drawn; the go-live day, spikes and days not
        // compared leave gaps.
        if (day.kind != DayKind::before && day.kind != DayKind::after) continue;
        if (const auto start = VisibilityChartData::dayStart(day.date))
            bars.bars.push_back({*start,
                                 {{static_cast<double>(data.valueOf(day)), {ColorToken::accent}}},
                                 {},
                                 QStringLiteral("Day: %1, %2: %3")
                                     .arg(visibilityDay(*start),
                                          QString::fromStdString(VisibilityChartData::label(data.measure)))
                                     .arg(data.valueOf(day))});
    }
    description.marks.emplace_back(std::move(bars));
    description.accessibleName =
        QString::fromStdString("Daily reported " + VisibilityChartData::label(data.measure));
    return description;
}

} // namespace

// Builds all the widgets once, for every kind of content; the texts and the chart stay empty until
// show() brings an analysis, and redraw() then chooses what is visible.
VisibilityChart::VisibilityChart(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(
        new ThemedLabel(tr("Day by day"), ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), this));
    std::vector<QString> labels;
    for (const Measure measure : allMeasures) {
        // One tip for each measure stands in the same place in the header, and redraw() shows the
        // one that belongs to the current measure.
        tips_.push_back(new InfoTip(QString::fromStdString(VisibilityChartData::explanation(measure)), this));
        header->addWidget(tips_.back());
        labels.push_back(QString::fromStdString(VisibilityChartData::label(measure)));
    }
    header->addStretch(1);
    picker_ = new SegmentedPicker(labels, 0, this);
    picker_->setFixedWidth(280);
    picker_->setAccessibleName(tr("Measure"));
    header->addWidget(picker_);
    column->addLayout(header);
    connect(picker_, &SegmentedPicker::picked, this, [this](int index) { setMeasure(allMeasures[index]); });

    // What a measure shows, in one box that fades from one measure to the next; its room moves to
    // the new measure's height with the same spring (the downloads sentence is far shorter than the
    // comparison).
    body_ = new QWidget;
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    sentence_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout), body_);
    sentence_->setWordWrap(true);
    body->addWidget(sentence_);
    averages_ = averagesRow();
    body->addWidget(averages_);
    chart_ = new ChartView(body_);
    chart_->setFixedHeight(visibilityChartHeight);
    body->addWidget(chart_);
    legend_ = new QWidget(body_);
    legendRow_ = new QHBoxLayout(legend_);
    legendRow_->setContentsMargins(0, 0, 0, 0);
    legendRow_->setSpacing(14);
    body->addWidget(legend_);
    bodyBox_ = new ExpandBox(body_, this);
    bodyBox_->setOpen(true, false);
    column->addWidget(bodyBox_);
    // Stands outside the body, so it is not part of the snapshot that fades when the measure
    // changes; its text simply switches.
    settleNote_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    settleNote_->setWordWrap(true);
    column->addWidget(settleNote_);
}

// Makes the row with the large change figure and the two bars, both holding blank or zero values
// until redraw() sets them. It stores changeFigure_ and bars_ and is meant to run once, from the
// constructor.
QWidget* VisibilityChart::averagesRow() {
    auto* row = new QWidget(body_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* figure = new QWidget(row);
    figure->setFixedWidth(170);
    auto* figureColumn = new QVBoxLayout(figure);
    figureColumn->setContentsMargins(0, 0, 0, 0);
    figureColumn->setSpacing(2);
    changeFigure_ =
        new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::title1, QFont::Bold), figure);
    figureColumn->addWidget(changeFigure_);
    figureColumn->addWidget(new ThemedLabel(tr("average a day, after vs before"), ColorToken::secondaryText,
                                            Theme::font(TextStyle::caption), figure));
    layout->addWidget(figure);
    bars_ = new BeforeAfterBars(
        0, 0, Tone::none, [](double value) { return QString::fromStdString(ReviewTexts::perDayText(value)); },
        false, row);
    bars_->setMaximumWidth(420);
    layout->addWidget(bars_, 1);
    layout->addStretch(1);
    return row;
}

// Keeps a copy, so a later change of measure can redraw without asking the caller again. The
// chosen measure survives new figures, and the change is not animated.
void VisibilityChart::show(const VisibilityImpact& analysis) {
    analysis_ = analysis;
    redraw();
}

// The chart, its figure and its legend turn to the new measure with the quick spring: the bars move
// to their new heights when both measures draw the same bars, and otherwise the old measure fades
// out over the new.
void VisibilityChart::setMeasure(VisibilityChartData::Measure measure) {
    // Animation needs a real change, an analysis and a visible widget; in any other case the new
    // measure is simply drawn. An animated change either moves the bars or fades, never both.
    const bool animated = measure != measure_ && analysis_ && isVisible();
    const bool moves = animated && visibilitySameBars(*analysis_, measure_, measure);
    const bool fade = animated && !moves;
    // The picture, the rectangle and the description of the old measure have to be taken before
    // redraw(), which overwrites all three. The snapshot is made only for a fade, as moving bars
    // do not need it.
    const QPixmap before = fade ? CrossFade::snapshot(*body_) : QPixmap();
    const QRect beforeRect = body_->geometry();
    const ChartDescription drawn = drawn_;
    measure_ = measure;
    // Keeps the picker in step when the measure is set from code and not by a click. measure_ is
    // already changed at this point, so if the picker answers with its signal, the nested call
    // sees no change and starts no animation.
    if (picker_->chosen() != static_cast<int>(measure))
        picker_->segment(static_cast<int>(measure)).setChecked(true);
    redraw();
    if (moves) moveBarsFrom(drawn);
    if (!fade) return;
    // The old picture fades out over content that is already the new one, on the color found
    // behind the widget so that its backdrop blends in.
    CrossFade::start(*body_, before, beforeRect, themedColorBehind(*this).value_or(ColorToken::background),
                     Motion::springy());
    // Comes after redraw(), because the box can only move to the new height once the new measure's
    // parts are shown and the others hidden.
    bodyBox_->animateToContent();
}

void VisibilityChart::redraw() {
    for (std::size_t i = 0; i < tips_.size(); ++i)
        tips_[i]->setVisible(allMeasures[i] == measure_);
    // The tips above depend on the measure alone, so they are right even before the first
    // analysis; everything below needs one.
    if (!analysis_) return;
    const VisibilityChartData data(*analysis_, measure_);
    using Content = VisibilityChartData::Content;
    const auto content = data.content();
    // Visibility is set for every part on each pass, since the previous measure may have shown a
    // different set. The chart serves both comparison and daily bars, while the averages and
    // legend belong to the comparison alone.
    sentence_->setVisible(content == Content::downloadsSentence);
    if (content == Content::downloadsSentence)
        sentence_->setText(QString::fromStdString(analysis_->downloadsSentence()));
    averages_->setVisible(content == Content::comparison);
    legend_->setVisible(content == Content::comparison);
    chart_->setVisible(content == Content::comparison || content == Content::daily);
    if (content == Content::comparison) {
        changeFigure_->setText(QString::fromStdString(data.change.text));
        changeFigure_->setColorToken(toneTextColor(data.change.tone, ColorToken::secondaryText));
        bars_->set(data.averageBefore, data.averageAfter, data.change.tone);
        drawChart(comparisonSpec(data));
        showLegend(data);
    } else if (content == Content::daily) {
        drawChart(dailySpec(data));
    }
    const auto note = data.settleNote();
    settleNote_->setText(QString::fromStdString(note.value_or("")));
    settleNote_->setVisible(note.has_value());
}

void VisibilityChart::drawChart(ChartDescription chart) {
    // A movement still running would go on writing its own frames over the new chart, so it is
    // stopped first.
    if (barsMove_) barsMove_->stop();
    drawn_ = std::move(chart);
    chart_->setChart(drawn_);
}

// Expects redraw() to have put the new chart in drawn_ already. It takes that as the target, sets
// the old chart back at once so the new one does not flash up, and then runs from 0 to 1 between
// the two.
void VisibilityChart::moveBarsFrom(const ChartDescription& drawn) {
    const ChartDescription target = drawn_;
    drawn_ = drawn;
    chart_->setChart(drawn_);
    barsMove_ = Motion::run(this, Motion::springy(), 0.0, 1.0, [this, drawn, target](const QVariant& value) {
        // Each frame is stored as well as drawn, so a change of measure in mid-movement starts
        // from where the bars stand and does not jump.
        drawn_ = ChartMotion::between(drawn, target, value.toDouble());
        chart_->setChart(drawn_);
    });
}

void VisibilityChart::showLegend(const VisibilityChartData& data) {
    // The entries depend on the days and the tone, so the row is emptied and built again for each
    // comparison, including its closing stretch.
    clearLayout(*legendRow_);
    const auto has = [&](DayKind kind) {
        return std::any_of(data.analysis.daily.begin(), data.analysis.daily.end(),
                           [kind](const auto& day) { return day.kind == kind; });
    };
    const ColorToken after = afterColorOf(data);
    // An entry for a line passes 3.0, the same width as the average lines in the chart; the others
    // pass no width.
    const auto add = [this](ChartColor color, const QString& label, bool line = false) {
        legendRow_->addWidget(
            new ChartLegendEntry(color, label, legend_, line ? std::optional(3.0) : std::nullopt));
    };
    if (has(DayKind::other)) add({ColorToken::border, 1.0, beforeBarSeen}, tr("Not compared"));
    // The opacities in this legend are written out here, while the bars take theirs from
    // VisibilityChartData::barOpacity, so a change there does not reach the legend by itself.
    add({ColorToken::faintText, 0.45, beforeBarMainSeen}, tr("Before"));
    // The wording follows the same tone that colors the after bars; a tone that is neither good
    // nor bad reads as about the same.
    add({after, 0.38}, data.change.tone == Tone::good  ? tr("After: up")
                       : data.change.tone == Tone::bad ? tr("After: down")
                                                       : tr("After: about the same"));
    // Spikes and days not compared are listed only when the data has such days, so the legend does
    // not explain a color the chart lacks.
    if (has(DayKind::excluded)) add({ColorToken::faintText, 0.25}, tr("Left out: unusual spike"));
    add({ColorToken::faintText, 0.4}, tr("Go-live day (left out)"));
    add({after}, tr("Average a day; the band is the change"), true);
    legendRow_->addStretch(1);
}

} // namespace lumo
