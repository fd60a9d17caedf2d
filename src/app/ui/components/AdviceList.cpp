#include "app/ui/components/AdviceList.h"

#include "app/model/BoardCellLook.h"
#include "app/model/BoardSummaryTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QVBoxLayout>

namespace lumo {

AdviceList::AdviceList(const std::vector<const KeywordStatus*>& statuses,
                       const std::map<int64_t, KeywordAdvice>& advice, std::size_t limit, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const auto& group : BoardSummaryTexts::adviceGroups(statuses, advice, limit)) {
        column->addWidget(new CapsLabel(QString::fromStdString(BoardCellLook::verdictWord(group.verdict)),
                                        ColorToken::secondaryText, this));
        auto* words = new QWidget(this);
        auto* flow = new FlowLayout(6, words);
        for (const KeywordStatus* status : group.shown) {
            // A button reads "&" as a shortcut mark; the term shows as written.
            const QString term =
                QString::fromStdString(status->keyword.term).replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto* word = new LinkButton(term, Theme::font(TextStyle::callout), words);
            word->setToolTip(QString::fromStdString(status->keyword.country));
            connect(word, &QPushButton::clicked, this, [this, copy = *status] { Q_EMIT selected(copy); });
            flow->addWidget(word);
        }
        column->addWidget(words);
        if (group.more > 0)
            column->addWidget(new ThemedLabel(tr("and %1 more").arg(group.more), ColorToken::faintText,
                                              Theme::font(TextStyle::caption), this));
    }
}

} // namespace lumo
