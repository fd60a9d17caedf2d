#include "app/ui/components/AdviceList.h"

#include "app/model/BoardCellLook.h"
#include "app/model/BoardSummaryTexts.h"
#include "app/model/PlaceNames.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

bool adviceSpansCountries(const std::vector<const KeywordStatus*>& statuses) {
    return std::any_of(statuses.begin(), statuses.end(), [&statuses](const KeywordStatus* status) {
        return status->keyword.country != statuses.front()->keyword.country;
    });
}

// A word with its country before it, so a term tracked in several countries reads apart in each.
QWidget* adviceWordInCountry(LinkButton* word, const TrackedKeyword& keyword, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    // Room after the word keeps each tag with its own word, not the one before it.
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(4);
    row->addWidget(new CountryTag(QString::fromStdString(keyword.country), item), 0, Qt::AlignVCenter);
    word->setParent(item);
    word->setAccessibleName(
        QString::fromStdString(keyword.term + ", " + PlaceNames::countryName(keyword.country)));
    row->addWidget(word, 0, Qt::AlignVCenter);
    return item;
}

} // namespace

AdviceList::AdviceList(const std::vector<const KeywordStatus*>& statuses,
                       const std::map<int64_t, KeywordAdvice>& advice, std::size_t limit, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const bool inCountries = adviceSpansCountries(statuses);
    for (const auto& group : BoardSummaryTexts::adviceGroups(statuses, advice, limit)) {
        const QString verdict = QString::fromStdString(BoardCellLook::verdictWord(group.verdict));
        column->addWidget(new CapsLabel(verdict, ColorToken::secondaryText, this));
        // The chips are heard under their verdict.
        auto* words = new QWidget(this);
        Accessibility::makeGroup(*words, verdict);
        auto* flow = new FlowLayout(6, words);
        for (const KeywordStatus* status : group.shown) {
            // A button reads "&" as a shortcut mark; the term shows as written.
            const QString term =
                QString::fromStdString(status->keyword.term).replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto* word = new LinkButton(term, Theme::font(TextStyle::callout), words);
            word->setToolTip(QString::fromStdString(status->keyword.country));
            // Described by the country's name, not its code read as a word.
            word->setAccessibleDescription(
                QString::fromStdString(PlaceNames::countryName(status->keyword.country)));
            connect(word, &QPushButton::clicked, this, [this, copy = *status] { Q_EMIT selected(copy); });
            flow->addWidget(inCountries ? adviceWordInCountry(word, status->keyword, words) : word);
        }
        column->addWidget(words);
        if (group.more > 0)
            column->addWidget(new ThemedLabel(tr("and %1 more").arg(group.more), ColorToken::faintText,
                                              Theme::font(TextStyle::caption), this));
    }
}

} // namespace lumo
