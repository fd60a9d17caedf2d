#include "app/ui/overview/KeywordRanksCard.h"

#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/RankBands.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

KeywordRanksCard::KeywordRanksCard(const std::vector<KeywordStatus>& statuses, QWidget* parent)
    : Card(parent) {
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
    heading->addStretch(1);
    content().addLayout(heading);
    content().addWidget(
        new ThemedLabel(tr("Every tracked keyword in every country, grouped by its latest rank."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    content().addWidget(new RankBands(statuses, this));
    // The top-10 trend chart goes under the bands.
}

} // namespace lumo
