#include "app/ui/mainlanguage/LastReviewBanner.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/mainlanguage/LastReviewTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "impact/CountryReview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

LastReviewBanner::LastReviewBanner(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(16);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    QFont capsFont = Theme::font(TextStyle::caption, QFont::Bold);
    capsFont.setCapitalization(QFont::AllUppercase);
    capsFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    caption_ = new ThemedLabel({}, ColorToken::accentStrong, capsFont, this);
    column->addWidget(caption_);
    headline_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::title3, QFont::Bold), this);
    headline_->setWordWrap(true);
    column->addWidget(headline_);
    summary_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    summary_->setWordWrap(true);
    column->addWidget(summary_);
    row->addLayout(column, 1);
    row->addSpacing(12);
    seeReview_ = new LinkButton(tr("See the review"), Theme::font(TextStyle::callout, QFont::DemiBold), this);
    row->addWidget(seeReview_, 0, Qt::AlignVCenter);
    connect(seeReview_, &QPushButton::clicked, this, [this] { model_.setStep(Step::review); });

    using Field = AppModel::Field;
    auto* refresh = new ModelRefresh(
        model_, {Field::cycles, Field::statuses, Field::apps, Field::selectedAppID},
        [this] { this->refresh(); }, this);
    refresh->now();
}

void LastReviewBanner::refresh() {
    const auto cycle = model_.selectedCycle();
    if (!cycle || !cycle->lastRelease) {
        hide();
        return;
    }
    const RankImpact impact =
        RankImpact::measure(*cycle->lastRelease, model_.keywords().statuses(), model_.schedule().now());
    setVisible(!impact.moves.empty());
    if (impact.moves.empty()) return;
    const std::string home = model_.homeCountry();
    const auto fall = CountryReview::sharedFalls(impact);
    caption_->setText(QString::fromStdString(LastReviewTexts::caption(cycle->lastRelease->version)));
    headline_->setText(QString::fromStdString(LastReviewTexts::headline(
        fall ? std::optional(fall->term) : std::nullopt, LastReviewTexts::keptCount(impact, home), home)));
    summary_->setText(QString::fromStdString(impact.summary()));
}

void LastReviewBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintOutline(painter, QRectF(rect()), 8,
                 {.fill = Theme::translucent(ColorToken::accent, 0.12),
                  .edge = Theme::translucent(ColorToken::accent, 0.35)});
}

} // namespace lumo
