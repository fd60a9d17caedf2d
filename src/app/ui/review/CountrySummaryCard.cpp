/*
 * Puts the summary sentence, two pickers, a legend and the country grid with its detail pane into
 * one card. The constructor builds the widgets with empty or placeholder texts, and set() fills
 * them from a ReviewGrid computed from the rows and the caller's state. A pick goes out as a
 * signal; the card's contents follow when the owner calls set() with the new state. set() also
 * decides whether the detail pane can stay or showDetail() must replace it, and then fits the
 * controls to their new labels.
 */
#include "app/ui/review/CountrySummaryCard.h"

#include "app/model/review/ReviewGrid.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/review/CountryDetailPane.h"
#include "app/ui/review/CountryGridView.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>

namespace lumo {
namespace {

const char* const summaryExplanation = "Each tile is one country: totals for the comparison window above. "
                                       "Under 20 on the before side the tile shows "
                                       "the counts, because a few visits swing a percentage wildly; it only "
                                       "turns green or red when the number at "
                                       "least doubles or halves. Ranks: keywords up minus keywords down "
                                       "there; a move of one place counts as the same.";

// The labels follow the order of allReviewMetrics, because the picker reports an index that is
// looked up in that array. The length is passed along with the data, so the label needs no
// terminating zero.
std::vector<QString> metricLabels() {
    std::vector<QString> labels;
    for (const ReviewMetric metric : allReviewMetrics)
        labels.push_back(QString::fromUtf8(reviewMetricLabel(metric).data(),
                                           static_cast<int>(reviewMetricLabel(metric).size())));
    return labels;
}

} // namespace

// A 12-point legend square: a tone's soft fill with its colour around it, or a dashed outline.
class CountrySummaryCard::LegendSwatch : public QWidget {
public:
    LegendSwatch(Tone tone, bool dashed) : tone_(tone), dashed_(dashed) { setFixedSize(12, 12); }

protected:
    // Colours are asked of the theme at each paint instead of being stored, so a repaint is enough
    // to follow a change of appearance. A dashed swatch ignores its tone.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (dashed_)
            paintOutline(painter, QRectF(rect()), 3.5,
                         {.edge = Theme::color(ColorToken::faintText), .dashes = {3, 2}});
        else
            paintOutline(
                painter, QRectF(rect()), 3.5,
                {.fill = Theme::softFill(tone_), .edge = Theme::color(toneColor(tone_, ColorToken::border))});
    }

private:
    Tone tone_;
    bool dashed_;
};

CountrySummaryCard::CountrySummaryCard(QWidget* parent) : Card(CardPadding::roomy, parent) {
    QVBoxLayout* layout = &content();
    auto* title = new CardHeader(tr("Every country at a glance"), this);
    title->setTitleFont(Theme::font(TextStyle::title3, QFont::Bold));
    title->setInfo(summaryExplanation);
    sentence_ = &title->addLine();
    layout->addWidget(title);

    layout->addWidget(controls());
    layout->addWidget(legend());

    grid_ = new CountryGridView;
    // Side by side the grid and the pane's slot share the width; the pane is at most 340 wide,
    // centred in its slot. Another country's pane moves the slot's height with the quick spring.
    auto* detailSlot = new QWidget;
    auto* centred = new QHBoxLayout(detailSlot);
    centred->setContentsMargins(0, 0, 0, 0);
    detailArea_ = new QWidget;
    detailLayout_ = new QVBoxLayout(detailArea_);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailBox_ = new ExpandBox(detailArea_, detailSlot);
    detailBox_->setMaximumWidth(340);
    detailBox_->setOpen(true, false);
    centred->addWidget(detailBox_);
    layout->addWidget(new WideSplit(980, std::nullopt, 16, grid_, detailSlot, this));
    // Passed straight on: the card doesn't select the country itself but waits for set() to bring
    // the new selection.
    connect(grid_, &CountryGridView::picked, this, &CountrySummaryCard::countryPicked);
}

QWidget* CountrySummaryCard::controls() {
    controls_ = new QWidget(this);
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, controls_);
    row->setContentsMargins(0, 0, 0, 0);
    // The metric's enum value serves as the segment index, here and in set(), so the enum must
    // number the metrics in the order of allReviewMetrics.
    metricPicker_ = new SegmentedPicker(metricLabels(), static_cast<int>(ReviewMetric::downloads), controls_);
    metricPicker_->setAccessibleName(tr("Colour by"));
    // Placeholders until set() writes the real counts. There must be four segments, in the order
    // of allReviewFilters, as set() and the picked handler go by position.
    filterPicker_ = new SegmentedPicker({"All 0", "Better · 0", "Worse · 0", "Not changed"}, 0, controls_);
    filterPicker_->setAccessibleName(tr("Show"));
    // Fixed sizes leave the spare width of the row to the spacer, which keeps the filter at the
    // trailing end.
    for (auto* picker : {metricPicker_, filterPicker_})
        picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Side by side, the filter stands at the trailing end, a space of at least 12 from the metric
    // with the row's 12 on either side of it (a layout spaces no spacer, so it holds all but the last).
    row->addWidget(metricPicker_, 0, Qt::AlignLeft);
    row->addSpacerItem(new QSpacerItem(2 * 12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(filterPicker_, 0, Qt::AlignLeft);
    connect(metricPicker_, &SegmentedPicker::picked, this,
            [this](int index) { Q_EMIT metricPicked(allReviewMetrics[static_cast<std::size_t>(index)]); });
    connect(filterPicker_, &SegmentedPicker::picked, this,
            [this](int index) { Q_EMIT filterPicked(allReviewFilters[static_cast<std::size_t>(index)]); });
    return controls_;
}

// Builds the four swatches with empty labels and keeps the labels in legendTexts_, since their
// wording depends on the metric and is written by set().
QWidget* CountrySummaryCard::legend() {
    auto* area = new QWidget(this);
    auto* flow = new FlowLayout(14, area);
    // This order is a contract with ReviewGrid::legendTexts(): its texts are matched to the
    // swatches by position, the dashed one last.
    const struct {
        Tone tone;
        bool dashed;
    } swatches[] = {{Tone::good, false}, {Tone::bad, false}, {Tone::none, false}, {Tone::none, true}};
    for (const auto& swatch : swatches) {
        auto* item = new QWidget(area);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new LegendSwatch(swatch.tone, swatch.dashed), 0, Qt::AlignVCenter);
        auto* text = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), item);
        row->addWidget(text, 0, Qt::AlignVCenter);
        legendTexts_.push_back(text);
        flow->addWidget(item);
    }
    return area;
}

// Puts the pickers side by side if both fit, otherwise one above the other. It runs on a resize
// and after set(), because longer counts in the filter's labels widen it.
void CountrySummaryCard::arrangeControls() {
    auto* row = static_cast<QBoxLayout*>(controls_->layout());
    // The 3 * 12 is the spacer's 24 plus the row's one spacing of 12. Pickers 300 and 320 wide
    // thus need 300 + 36 + 320 = 656; at 655 they are stacked.
    const int needed = metricPicker_->sizeHint().width() + 3 * 12 + filterPicker_->sizeHint().width();
    const bool fits = controls_->width() >= needed;
    row->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(fits ? 12 : 8);
    // Stacked, the space between the two takes no room.
    row->itemAt(1)->spacerItem()->changeSize(fits ? 2 * 12 : 0, 0, QSizePolicy::Expanding,
                                             QSizePolicy::Minimum);
    // A spacer resized after it was added takes effect only once the layout is invalidated. Item 1
    // is the spacer because controls() adds it between the two pickers.
    row->invalidate();
}

void CountrySummaryCard::resizeEvent(QResizeEvent* event) {
    CardSurface::resizeEvent(event);
    arrangeControls();
}

// Shows the given state throughout the card. The order matters at the end: the stored row pointers
// are replaced only after they have been compared, and the controls are arranged once their labels
// are final.
void CountrySummaryCard::set(const std::vector<CountryReview>& rows, const VisibilityImpact* analysis,
                             const State& state, bool picked) {
    const ReviewGrid grid = ReviewGrid::of(rows, state.metric, state.filter, state.selected);
    sentence_->setText(
        QString::fromStdString(ReviewGrid::summarySentence(rows.size(), grid.counts, state.metric)));
    const auto filterLabels = ReviewGrid::filterLabels(rows.size(), grid.counts);
    for (int i = 0; i < 4; ++i)
        filterPicker_->segment(i).setText(QString::fromStdString(filterLabels[static_cast<std::size_t>(i)]));
    metricPicker_->segment(static_cast<int>(state.metric)).setChecked(true);
    filterPicker_->segment(static_cast<int>(state.filter)).setChecked(true);
    const auto legendTexts = ReviewGrid::legendTexts(state.metric);
    for (std::size_t i = 0; i < legendTexts_.size(); ++i)
        legendTexts_[i]->setText(QString::fromStdString(legendTexts[i]));
    grid_->set(rows, grid, state.metric, picked);

    // grid.detail is an index into rows, so this points into the caller's vector.
    const CountryReview* detailRow = grid.detail ? &rows[*grid.detail] : nullptr;
    // A metric switch keeps the country and its numbers, and so do newer numbers that leave its
    // pane as it is: only another country or other figures remake it.
    const bool samePane = detailRow == detailRow_ && &rows == detailRows_;
    // A metric switch on the same rows passes the pointer test and keeps the pane. Another vector
    // fails it even with equal contents, and then shows() decides by the figures. With no row to
    // show, that second test fails too, and showDetail() clears the pane.
    if (!samePane && !(detail_ && detailRow && detail_->shows(*detailRow, analysis)))
        showDetail(detailRow, analysis, picked);
    // Kept only to be compared at the next call; the card doesn't read through these pointers, so
    // the rows needn't outlive the call on their account.
    detailRow_ = detailRow;
    detailRows_ = &rows;
    arrangeControls();
}

// A picked country's pane fades in as the last one fades out, with the quick spring.
void CountrySummaryCard::showDetail(const CountryReview* row, const VisibilityImpact* analysis, bool picked) {
    // A fade needs a tap, an old pane to fade from and a card on screen; in other cases the new
    // pane replaces the old one at once.
    const bool fade = picked && detail_ && isVisible();
    // Taken before the old pane is hidden, as it is the picture that fades out. The geometry is
    // kept for the same reason: the area may change size with the new pane.
    const QPixmap before = fade ? CrossFade::snapshot(*detailArea_) : QPixmap();
    const QRect beforeRect = detailArea_->geometry();
    if (detail_) {
        // Hidden at once so the layout gives it no room beside its successor, and deleted only
        // when control is back in the event loop.
        detail_->hide();
        detail_->deleteLater();
    }
    detail_ = nullptr;
    detailRow_ = row;
    // Stays empty when there is no row, which is how detailCode() reports that no country is
    // shown.
    detailCode_.clear();
    if (row) {
        detailCode_ = QString::fromStdString(row->code);
        detail_ = new CountryDetailPane(*row, analysis, detailArea_);
        connect(detail_, &CountryDetailPane::planRequested, this, &CountrySummaryCard::planRequested);
        detailLayout_->addWidget(detail_);
    }
    if (!fade) return;
    CrossFade::start(*detailArea_, before, beforeRect, ColorToken::surface, Motion::springy());
    detailBox_->animateToContent();
}

QString CountrySummaryCard::sentence() const {
    return sentence_->text();
}

} // namespace lumo
