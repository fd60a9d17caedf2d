#include "app/ui/impact/ImpactHero.h"

#include "app/model/ImpactModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/impact/ImpactSummary.h"
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/impact/ElsewhereBlock.h"
#include "app/ui/impact/ImpactHeadlineView.h"
#include "app/ui/impact/ImpactTileViews.h"
#include "app/ui/impact/MoversBlock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

namespace lumo {
namespace {

// The day the numbers reach; none while there is no analysis.
std::optional<std::string> reportedThrough(const ImpactSummary& shown) {
    return shown.visibility ? std::optional(shown.visibility->reportedThrough) : std::nullopt;
}

QWidget* heroPadded(QWidget* inner) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(inner);
    return box;
}

} // namespace

ImpactHero::ImpactHero(const ImpactModel& impact, const TrackedApp& app, const Release& release,
                       QWidget* parent)
    : CardSurface(parent), impact_(impact), app_(app), release_(release) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleRow());
    column->addWidget(new Divider(Qt::Horizontal, this));

    auto* body = new QWidget;
    auto* content = new QVBoxLayout(body);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    QFont sentence = Theme::font(TextStyle::title2, QFont::DemiBold);
    sentence.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    headline_ = new ImpactHeadlineView(sentence, Theme::font(TextStyle::callout));
    headlineArea_ = heroPadded(headline_);
    content->addWidget(headlineArea_);
    content->addWidget(new Divider(Qt::Horizontal, body));

    auto* numbers = new QWidget(body);
    numbers_ = new QHBoxLayout(numbers);
    numbers_->setContentsMargins(0, 0, 0, 0);
    numbers_->setSpacing(0);
    content->addWidget(numbers);
    content->addWidget(new Divider(Qt::Horizontal, body));

    elsewhere_ = new ElsewhereBlock;
    moversArea_ = new QWidget;
    auto* movers = new QVBoxLayout(moversArea_);
    movers->setContentsMargins(14, 14, 14, 14);
    comparisonArea_ = new WideSplit(1150, std::nullopt, 16, heroPadded(elsewhere_), moversArea_, body);
    content->addWidget(comparisonArea_);
    body_ = new ExpandBox(body, this);
    body_->setCurve(Motion::settle());
    body_->setOpen(true, false);
    column->addWidget(body_);

    auto* refresh = new ModelRefresh(
        impact_, {ModelField::visibilityLoading, ModelField::reviewValues}, [this] { this->refresh(); },
        this);
    refresh->now();
}

QWidget* ImpactHero::titleRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    title_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::cardTitle, QFont::DemiBold), row);
    layout->addWidget(title_);
    live_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    layout->addWidget(live_);
    // At least 12 between the date and the source, and the row's 6 on either side of that: a layout
    // spaces no spacer, so the spacing before it is in it.
    layout->addSpacing(6 + 12);
    layout->addStretch(1);
    source_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), row);
    // Cut at its head, so the day the numbers reach ("through Mar 9") stays.
    source_->setElided(true, Qt::ElideLeft);
    source_->setObjectName(QStringLiteral("impactSource"));
    layout->addWidget(source_);
    // The title, the date, the source and the link stand on one first baseline.
    FirstBaseline::align(*layout, {title_, live_, source_});
    sourceTip_ = new InfoTip(VisibilityHeaderTexts::windowExplanation, row);
    layout->addWidget(sourceTip_, 0, Qt::AlignVCenter);
    spinner_ = new Spinner(12, row);
    layout->addWidget(spinner_, 0, Qt::AlignVCenter);
    openReview_ =
        new LinkButton(tr("Open the review"), Theme::font(TextStyle::callout, QFont::DemiBold), row);
    const int titleBaseline = title_->fontMetrics().ascent();
    layout->addLayout(FirstBaseline::dropped(
        openReview_,
        titleBaseline - FirstBaseline::centredLine(openReview_->sizeHint().height(), openReview_->font())));
    connect(openReview_, &QPushButton::clicked, this, &ImpactHero::reviewRequested);
    return row;
}

QWidget& ImpactHero::numbersRow() {
    return *numbers_->parentWidget();
}

void ImpactHero::refresh() {
    spinner_->setVisible(impact_.visibilityLoading());
    // The model works the summary out on a worker; until it has, the card keeps what it shows,
    // and shows nothing before its first summary.
    auto kept = impact_.impactSummary();
    if (kept && kept != shown_ && kept->version == release_.version) showSummary(std::move(kept));
    if (!shown_)
        hide();
    else if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        show();
}

// The analysis reaching another day moves the whole card with the smooth spring: the verdict and
// the comparisons fade over their old look, the numbers roll, and the card's height follows, so
// the page below moves rather than jumps.
void ImpactHero::showSummary(std::shared_ptr<const ImpactSummary> kept) {
    const std::shared_ptr<const ImpactSummary> before = std::exchange(shown_, std::move(kept));
    const ImpactSummary& summary = *shown_;
    const bool animated = before && isVisible() && reportedThrough(*before) != reportedThrough(summary);
    const QPixmap headlineBefore = animated ? CrossFade::snapshot(*headlineArea_) : QPixmap();
    const QRect headlineRect = headlineArea_->geometry();
    const QPixmap comparisonBefore = animated ? CrossFade::snapshot(*comparisonArea_) : QPixmap();
    const QRect comparisonRect = comparisonArea_->geometry();
    title_->setText(QString::fromStdString(summary.title));
    live_->setText(QString::fromStdString(summary.live));
    source_->setVisible(summary.sourceLine.has_value());
    sourceTip_->setVisible(summary.sourceLine.has_value());
    source_->setText(QString::fromStdString(summary.sourceLine.value_or("")));
    headline_->set(summary.headline);
    showNumbers(summary, before.get());
    elsewhere_->set(summary.visibility ? &*summary.visibility : nullptr);
    showMovers(summary, before.get());
    if (!animated) return;
    const ColorToken behind = themedColorBehind(*this).value_or(ColorToken::surface);
    CrossFade::start(*headlineArea_, headlineBefore, headlineRect, behind, Motion::settle());
    CrossFade::start(*comparisonArea_, comparisonBefore, comparisonRect, behind, Motion::settle());
    body_->animateToContent();
}

// Newer numbers mostly keep the same tiles: those update in place, and only a different set of
// tiles is made afresh, fading in over the old ones with the smooth spring (the analysis arriving or
// going). Numbers that reach a newer day roll and slide into place; other changes (the sales
// reports' figures while there is no analysis) just show, their bars sliding.
void ImpactHero::showNumbers(const ImpactSummary& summary, const ImpactSummary* before) {
    bool sameTiles = before && tiles_.size() == summary.tiles.size();
    for (std::size_t i = 0; sameTiles && i < tiles_.size(); ++i)
        sameTiles = tiles_[i]->takes(summary.tiles[i]);
    if (!sameTiles) return switchNumbers(summary, before != nullptr && isVisible());
    const bool animated = reportedThrough(summary) != reportedThrough(*before);
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i]->set(summary.tiles[i], animated);
    if (summary.ranks == before->ranks && summary.spark == before->spark) return;
    auto* ranks =
        new RanksTileView(summary.ranks, summary.spark ? &*summary.spark : nullptr, numbers_->parentWidget());
    ranks->rollFrom(*ranks_);
    delete numbers_->replaceWidget(ranks_, ranks);
    delete std::exchange(ranks_, ranks);
}

void ImpactHero::switchNumbers(const ImpactSummary& summary, bool animated) {
    QWidget& row = *numbers_->parentWidget();
    const QPixmap before = animated ? CrossFade::snapshot(row) : QPixmap();
    const QRect beforeRect = row.geometry();
    remakeNumbers(summary);
    if (animated)
        CrossFade::start(row, before, beforeRect, themedColorBehind(row).value_or(ColorToken::surface),
                         Motion::settle());
}

void ImpactHero::remakeNumbers(const ImpactSummary& summary) {
    clearLayout(*numbers_);
    tiles_.clear();
    tileLabels_.clear();
    auto* row = numbers_->parentWidget();
    for (const auto& tile : summary.tiles) {
        tiles_.push_back(new MetricTileView(tile, row));
        numbers_->addWidget(tiles_.back(), 1);
        numbers_->addWidget(new Divider(Qt::Vertical, row));
        tileLabels_ << QString::fromStdString(tile.label);
    }
    ranks_ = new RanksTileView(summary.ranks, summary.spark ? &*summary.spark : nullptr, row);
    numbers_->addWidget(ranks_, 1);
    tileLabels_ << tr("Keyword ranks");
}

void ImpactHero::showMovers(const ImpactSummary& summary, const ImpactSummary* before) {
    if (before && summary.movers == before->movers) return;
    clearLayout(*moversArea_->layout());
    moversArea_->layout()->addWidget(new MoversBlock(summary.movers, moversArea_));
}

} // namespace lumo
