/*
 * Stacks two views of the same keywords in one card: bands of the latest ranks, and below them a
 * chart of the top-10 count over time. The constructor lays out headings, tips and the two views
 * once. After that show() is the single way in for data, and it passes everything straight on
 * without keeping a copy.
 */
#include "app/ui/overview/KeywordRanksCard.h"

#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/RankBands.h"
#include "app/ui/overview/TrendChart.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

// The headings and tips never change after this, so no pointers to them are kept; as children of
// the card they are deleted with it.
KeywordRanksCard::KeywordRanksCard(QWidget* parent) : Card(parent) {
    content().setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new ThemedLabel(tr("Where your keywords rank"), ColorToken::text,
                                       Theme::font(TextStyle::headline), this));
    heading->addWidget(new InfoTip(tr("Rank is where your app appears when someone searches that keyword in "
                                      "that country: #1 is the first "
                                      "result. Lumo reads the top 200 results. Not found means Lumo checked "
                                      "and your app wasn't anywhere in "
                                      "the top 200 results for that search."),
                                   this));
    // The stretch takes up the spare width, so the tip stays right beside its title instead of
    // drifting to the far edge.
    heading->addStretch(1);
    content().addLayout(heading);
    content().addWidget(
        new ThemedLabel(tr("Every tracked keyword in every country, grouped by its latest rank."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    bands_ = new RankBands(this);
    content().addWidget(bands_);

    auto* trendHeading = new QHBoxLayout;
    trendHeading->setContentsMargins(0, 4, 0, 0);
    trendHeading->setSpacing(6);
    trendHeading->addWidget(new ThemedLabel(tr("Keywords in the top 10, by check"), ColorToken::secondaryText,
                                            Theme::font(TextStyle::sectionTitle), this));
    trendHeading->addWidget(new InfoTip(tr("Each dot is one weekly check. The dashed line marks the day your "
                                           "update went live, and dotted blue lines the days Lumo changed "
                                           "prices, so you can see whether more keywords reached the top 10 "
                                           "after either."),
                                        this));
    trendHeading->addStretch(1);
    content().addLayout(trendHeading);
    trend_ = new TrendChart(this);
    content().addWidget(trend_);
}

// Both views are filled in one call so that bands and chart describe the same moment. An empty
// `release` is passed on as it is, leaving the chart to deal with having no go-live day to mark.
void KeywordRanksCard::show(const std::vector<KeywordStatus>& statuses, const std::vector<TrendPoint>& trend,
                            const std::optional<Release>& release,
                            const std::vector<PriceChangeEvent>& priceChanges, double now) {
    bands_->show(statuses);
    trend_->show(trend, release, priceChanges, now);
}

} // namespace lumo
