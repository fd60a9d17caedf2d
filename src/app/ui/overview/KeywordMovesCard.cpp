#include "app/ui/overview/KeywordMovesCard.h"

#include "app/model/OverviewLists.h"
#include "app/model/OverviewTexts.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/MoverRow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr const char* movesInfo = "Keywords whose rank changed most since the previous check: before → "
                                  "after. ▲ means the rank improved (moved "
                                  "toward #1) since the previous check, ▼ means it slipped. A move of one "
                                  "place is normal noise and shows grey.";
constexpr const char* bestInfo = "Your highest-placed keywords at the latest check, with the country (left) "
                                 "and language. Rank is where your app "
                                 "appears when someone searches that keyword in that country: #1 is the "
                                 "first result. Lumo reads the top 200 "
                                 "results.";

} // namespace

KeywordMovesCard::KeywordMovesCard(const OverviewLists& lists, size_t trendPoints,
                                   const std::optional<Cycle>& cycle, double now, QWidget* parent)
    : Card(parent) {
    setFixedWidth(330);
    content().setSpacing(0);
    const auto moves = lists.moves();
    const bool showMoves = !moves.empty();
    const auto shown = showMoves ? moves : lists.bestRanks();

    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 6);
    heading->addWidget(new ThemedLabel(showMoves ? tr("Biggest moves") : tr("Your best ranks"),
                                       ColorToken::text, Theme::font(TextStyle::headline), this));
    heading->addWidget(new InfoTip(QString::fromUtf8(showMoves ? movesInfo : bestInfo), this));
    heading->addStretch(1);
    if (!showMoves && trendPoints <= 1)
        heading->addWidget(new ThemedLabel(tr("Moves show after the 2nd weekly check"),
                                           ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    content().addLayout(heading);

    if (shown.empty()) {
        auto* none = new ThemedLabel(QString::fromStdString(OverviewTexts::noRanksText(cycle, now)),
                                     ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
        none->setWordWrap(true);
        none->setContentsMargins(0, 6, 0, 6);
        content().addWidget(none);
        return;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) content().addWidget(new Divider(Qt::Horizontal, this));
        content().addWidget(new MoverRow(*shown[i], !showMoves, this));
    }
}

} // namespace lumo
