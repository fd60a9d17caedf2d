/*
 * Shows a tinted banner with a caption, a headline and a summary drawn from the app's last
 * release. The constructor builds the empty labels once, and refresh() then fills them or hides
 * the whole banner each time the cycles, keyword statuses or apps change. The impact is measured
 * afresh on each refresh from the release, the current statuses and the clock's time, and nothing
 * of it is stored. A click on the link is only passed on as reviewRequested, so the owner decides
 * where it leads.
 */
#include "app/ui/mainlanguage/LastReviewBanner.h"

#include "app/model/HomeKeywords.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PortfolioModel.h"
#include "app/model/mainlanguage/LastReviewTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "base/Clock.h"
#include "impact/CountryReview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

// Keeps references to both models and the clock, so all three must outlive the banner.
LastReviewBanner::LastReviewBanner(const KeywordsModel& keywords, const PortfolioModel& portfolio,
                                   const Clock& clock, std::string appID, QWidget* parent)
    : QWidget(parent), keywords_(keywords), portfolio_(portfolio), clock_(clock), appID_(std::move(appID)) {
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
    connect(seeReview_, &QPushButton::clicked, this, &LastReviewBanner::reviewRequested);

    using Field = ModelField;
    // The lambda needs `this->`, because the local variable `refresh` hides the method of the same
    // name.
    auto* refresh = new ModelRefresh(
        {&keywords_, &portfolio_}, {Field::cycles, Field::statuses, Field::apps}, [this] { this->refresh(); },
        this);
    // The labels were made empty, so this first run gives them their text or hides the banner.
    refresh->now();
}

// Hides the banner in three cases: the app has no cycle, its cycle has no last release, or the
// release has no measured moves. The labels keep their old text while hidden and are written again
// before the banner is next painted.
void LastReviewBanner::refresh() {
    const auto cycle = portfolio_.cycles().find(appID_);
    if (cycle == portfolio_.cycles().end() || !cycle->second.lastRelease) {
        hide();
        return;
    }
    const Release& release = *cycle->second.lastRelease;
    const RankImpact impact = RankImpact::measure(release, keywords_.statuses(), clock_.now());
    setVisible(!impact.moves.empty());
    if (impact.moves.empty()) return;
    const std::string home = HomeKeywords::country(portfolio_.apps(), appID_);
    const auto fall = CountryReview::sharedFalls(impact);
    caption_->setText(QString::fromStdString(LastReviewTexts::caption(release.version)));
    // The headline gets the term of a shared fall when there is one, otherwise nullopt, and in
    // both cases the count of keywords kept in the home country.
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
