/*
 * Turns one product's price suggestions into three linked views: a group of four count tiles, a
 * stacked bar chart of countries by buying power with its legend, and a card listing the biggest
 * moves. PriceMoves does the counting and grouping; the code here only lays out and colours its
 * results. Each new set of suggestions replaces the tiles, redraws the chart and refills the move
 * rows. The suggestions are also kept, because an appearance change has to build the chart again
 * without a new set arriving. Chart segments and legend swatches take their colours from one
 * function, so they can't drift apart.
 */
#include "app/ui/pricing/PriceOverview.h"

#include "app/model/PlaceNames.h"
#include "app/model/pricing/PriceMoves.h"
#include "app/model/Stat.h"
#include "app/ui/charts/ChartView.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/pricing/PriceChangeBar.h"
#include "pricing/PriceSuggestion.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// Cheaper and dearer share the accent colour and differ only in opacity, 1.0 against 0.45; the two
// moves that leave a price alone are greys.
ChartColor moveColor(PriceMoves::Move move) {
    switch (move) {
    case PriceMoves::Move::cheaper:
        return {ColorToken::accent, 1.0};
    case PriceMoves::Move::dearer:
        return {ColorToken::accent, 0.45};
    case PriceMoves::Move::keep:
        // The quiet grey of a price that stays, raised where the border colour would vanish.
        return {ColorToken::border, 1.0, 3};
    case PriceMoves::Move::yours:
        // A step stronger than a kept price, so the two greys still read apart once both are seen.
        return {ColorToken::faintText, 1.0, 4.5};
    }
    // Reached only by a value outside the four cases; a new move needs its own case above.
    return {};
}

// A swatch of a move's colour before its name.
class MoveSwatch : public QWidget {
public:
    MoveSwatch(PriceMoves::Move move, QWidget* parent) : QWidget(parent), move_(move) {
        setFixedSize(8, 8);
        // The colour is resolved at paint time, so a repaint is enough to follow a new appearance.
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(moveColor(move_).resolved());
        painter.drawEllipse(rect());
    }

private:
    PriceMoves::Move move_;
};

// Goes through the moves in the same order as the chart's segments, so legend and bars read alike.
QWidget* moveLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const auto move : PriceMoves::allMoves) {
        row->addWidget(new MoveSwatch(move, legend));
        row->addWidget(new ThemedLabel(QString::fromUtf8(PriceMoves::moveName(move).data(),
                                                         static_cast<int>(PriceMoves::moveName(move).size())),
                                       ColorToken::secondaryText, Theme::font(TextStyle::caption), legend));
        // Added on top of the row's spacing, so a name sits closer to its own swatch than to the
        // next one.
        row->addSpacing(8);
    }
    row->addStretch(1);
    return legend;
}

// Bars and categories are matched by position: bar 0 belongs to the first bucket's name, so both
// must follow the order of the same bucket list.
ChartDescription bucketChart(const std::vector<PriceSuggestion>& suggestions) {
    const auto& buckets = PriceMoves::buckets();
    const auto counts = PriceMoves::bucketCounts(suggestions, buckets);
    ChartDescription chart;
    chart.x.kind = ChartXAxis::Kind::categories;
    for (const auto& bucket : buckets)
        chart.x.categories.push_back(QString::fromStdString(bucket.first));
    chart.y.visible = true;
    // Whole countries on the axis: four steps of a whole number.
    int64_t tallest = 0;
    for (const auto& bucket : counts) {
        int64_t height = 0;
        for (const auto count : bucket)
            height += count;
        tallest = std::max(tallest, height);
    }
    chart.y.from = 0;
    // Rounds the tallest bar up to a multiple of 4 so that each of the four steps is whole: 9
    // gives (9 + 3) / 4 * 4 = 12, in steps of 3. The minimum of 4 keeps the axis from collapsing
    // to nothing when there are no countries.
    chart.y.to = static_cast<double>(std::max<int64_t>(4, (tallest + 3) / 4 * 4));
    chart.y.ticks = 4;
    ChartBars bars;
    bars.span = 0.7;
    for (size_t bucket = 0; bucket < counts.size(); ++bucket) {
        ChartBar bar;
        bar.x = static_cast<double>(bucket);
        // Heard as its band and its countries by move: "70–90%: 3 Cheaper, 1 Keep".
        QStringList spoken;
        // A move's enum value is its index into the bucket's counts. Moves without countries add
        // neither a segment nor spoken words.
        for (const auto move : PriceMoves::allMoves)
            if (const auto count = counts[bucket][static_cast<size_t>(move)]; count > 0) {
                bar.segments.emplace_back(static_cast<double>(count), moveColor(move));
                spoken << QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(
                    PriceMoves::moveName(move).data(), static_cast<int>(PriceMoves::moveName(move).size())));
            }
        if (!spoken.isEmpty())
            bar.spoken = QString::fromStdString(buckets[bucket].first) + QStringLiteral(": ") +
                         spoken.join(QStringLiteral(", "));
        // An empty bucket still gets its bar, without segments or spoken text.
        bars.bars.push_back(std::move(bar));
    }
    chart.marks.emplace_back(std::move(bars));
    chart.accessibleName = QObject::tr("Countries by buying power");
    return chart;
}

// The parent owns the card; callers add their own content below the title and caption.
Card* overviewCard(const QString& title, const QString& caption, QWidget* parent) {
    auto* card = new Card(parent);
    card->content().setSpacing(8);
    card->content().addWidget(
        new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::headline, QFont::DemiBold), card));
    auto* note = new ThemedLabel(caption, ColorToken::secondaryText, Theme::font(TextStyle::caption), card);
    note->setWordWrap(true);
    card->content().addWidget(note);
    return card;
}

} // namespace

PriceOverview::PriceOverview(QWidget* parent) : QWidget(parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* chartCard = overviewCard(tr("Countries by buying power"),
                                   tr("What everyday things cost there, compared with the United States. Low "
                                      "bars on the left are where your price feels expensive."),
                                   this);
    chart_ = new ChartView(chartCard);
    chart_->setFixedHeight(180);
    chartCard->content().addWidget(chart_);
    chartCard->content().addWidget(moveLegend(chartCard));
    row->addWidget(chartCard, 1, Qt::AlignTop);
    moves_ = overviewCard(tr("Biggest moves"), tr("Suggested change from today's price."), this);
    // The rows have a container of their own, so clearing them leaves the card's title, caption
    // and tie note in place.
    moveRows_ = new QWidget(moves_);
    auto* rows = new QVBoxLayout(moveRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(5);
    moves_->content().addWidget(moveRows_);
    tieNote_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), moves_);
    moves_->content().addWidget(tieNote_);
    row->addWidget(moves_, 1, Qt::AlignTop);
    layout_->addLayout(row);
    // Before the first suggestions arrive this draws an empty chart.
    connect(&Appearance::shared(), &Appearance::changed, this,
            [this] { chart_->setChart(bucketChart(suggestions_)); });
}

void PriceOverview::setSuggestions(const std::vector<PriceSuggestion>& suggestions) {
    const auto figures = PriceMoves::figures(suggestions);
    using Move = PriceMoves::Move;
    auto tile = [&figures](Move move, const char* label) {
        // The four tiles always show, 0 included, so the overview reads the same for every product.
        return Stat{
            std::to_string(figures.count(move)), label, Tone::none, std::nullopt, {}, std::nullopt, true};
    };
    // The tiles are few and fixed: a new group replaces the old one in its place.
    auto* stats =
        new StatGroup({tile(Move::cheaper, "would get cheaper"), tile(Move::dearer, "would cost more"),
                       tile(Move::keep, "already fair"), tile(Move::yours, "set by you")},
                      this);
    if (stats_) {
        // replaceWidget hands back the old layout item, which the caller must delete. That doesn't
        // delete the widget it held, so the old group goes separately.
        delete layout_->replaceWidget(stats_, stats);
        delete stats_;
    } else {
        // The first group goes in at index 0, above the row of cards built in the constructor.
        layout_->insertWidget(0, stats);
    }
    stats_ = stats;
    suggestions_ = suggestions;
    chart_->setChart(bucketChart(suggestions_));
    // The figures list their moves by pointer, so they are used up within this call and not
    // stored.
    showMoves(figures);
}

void PriceOverview::showMoves(const PriceMoves::Figures& figures) {
    clearLayout(*moveRows_->layout());
    for (const auto* move : figures.shown) {
        auto* row = new QWidget(moveRows_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const QString name = QString::fromStdString(PlaceNames::countryName(move->territory));
        auto* label = new ThemedLabel(name, ColorToken::text, Theme::font(TextStyle::callout), row);
        label->setElided(true);
        // One width for all names lets the bars start at the same place; a name too long for it is
        // cut short and stays readable in the tooltip.
        label->setFixedWidth(130);
        label->setToolTip(name);
        line->addWidget(label);
        // Every bar is given the same biggest change, so the rows share one scale.
        line->addWidget(new PriceChangeBar(move->change(), figures.biggest, std::nullopt, row), 1);
        moveRows_->layout()->addWidget(row);
    }
    const std::string note = PriceMoves::tieNote(figures);
    tieNote_->setText(QString::fromStdString(note));
    tieNote_->setVisible(!note.empty());
    // Hides the whole card, heading included, and the chart card then takes the full width.
    moves_->setVisible(!figures.shown.empty());
}

} // namespace lumo
