/*
 * Lays out, once in the constructor, a heading with a tip, one chip per phrase, a legend of the
 * rank bands and an advice card. MainLanguageTexts picks the phrases and works out each chip's
 * text, rank, tone and tooltip, and RankChip only draws that result. KeywordChips connects to no
 * model, so it is a snapshot of the statuses and advice at the moment it was made. Whoever owns it
 * has to build a new one when the ranks, the country or the listing change.
 */
#include "app/ui/mainlanguage/KeywordChips.h"

#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/mainlanguage/MainLanguageTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/AdviceList.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr std::size_t chipsAdviceLimit = 4;

// One phrase with its rank dot and rank, on the surface colour.
class RankChip : public QWidget {
public:
    // Takes everything it needs from `chip` while it is built and keeps no reference to it, so a
    // temporary may be passed in.
    RankChip(const MainLanguageTexts::Chip& chip, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(9, 4, 9, 4);
        row->setSpacing(6);
        row->addWidget(new ThemedLabel(QString::fromStdString(chip.text), ColorToken::text,
                                       Theme::font(TextStyle::callout, QFont::DemiBold), this));
        // A phrase that was not checked gets no dot and a faint rank, the same faint colour as
        // "not checked yet" in the legend.
        if (chip.checked) row->addWidget(new StatusDot(chip.tone, std::nullopt, this));
        row->addWidget(new ThemedLabel(QString::fromStdString(chip.rank),
                                       chip.checked ? ColorToken::text : ColorToken::faintText,
                                       Theme::tabularFont(TextStyle::caption), this));
        setToolTip(QString::fromStdString(chip.tooltip));
        // Heard as one phrase with its rank in words, its advice as the description.
        Accessibility::makeOneElement(*this);
        setAccessibleName(QString::fromStdString(chip.text + ", " + chip.spokenRank));
        // Reads the tooltip back, so it has to come after setToolTip above.
        setAccessibleDescription(toolTip());
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    // The fill colour is looked up on each paint rather than stored, which is why a plain update()
    // is enough when the appearance changes.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintOutline(painter, QRectF(rect()), 6, {.fill = Theme::color(ColorToken::surface)});
    }
};

} // namespace

KeywordChips::KeywordChips(const KeywordsModel& keywords, const std::string& country,
                           const std::optional<ListingText>& listing, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const std::vector<std::string> words = MainLanguageTexts::chipWords(listing);
    // Without phrases the widget hides itself and stays without children, and chipCount_ keeps its
    // 0. The explicit hide() matters: Qt does not show such a child again merely because its
    // parent is shown.
    if (words.empty()) {
        hide();
        return;
    }
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(new ThemedLabel(
        tr("How these searches rank in %1").arg(QString::fromStdString(PlaceNames::countryName(country))),
        ColorToken::text, Theme::font(TextStyle::headline), this));
    heading->addWidget(new InfoTip(tr("Rank is where your app appears when someone searches that keyword in "
                                      "that country: #1 is the first "
                                      "result. Lumo reads the top 200 results. Not found means Lumo checked "
                                      "and your app wasn't anywhere in the "
                                      "top 200 results for that search."),
                                   this));
    heading->addStretch(1);
    column->addLayout(heading);
    column->addWidget(
        new ThemedLabel(tr("Every word and phrase from the listing above, with your rank at the latest "
                           "weekly check."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const std::string& word : words)
        flow->addWidget(new RankChip(
            MainLanguageTexts::chip(word, keywords.statuses(), country, keywords.advice()), chips));
    // Counts the phrases, one chip for each, so it must stay in step with the loop above.
    chipCount_ = static_cast<int>(words.size());
    column->addWidget(chips);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(14);
    // The bands are spelled out here as text, while the tone of each chip is chosen in
    // MainLanguageTexts::chip. A change to the bands has to be made in both places.
    legend->addWidget(new Pill(tr("Top 10"), Tone::good, this));
    legend->addWidget(new Pill(tr("11–50"), Tone::okay, this));
    legend->addWidget(new Pill(tr("51+ or not found (—)"), Tone::bad, this));
    legend->addWidget(
        new ThemedLabel(tr("not checked yet"), ColorToken::faintText, Theme::font(TextStyle::caption), this));
    legend->addStretch(1);
    column->addLayout(legend);

    // These are pointers to the model's statuses, not copies, so they hold only as long as the
    // model leaves those elements in place.
    std::vector<const KeywordStatus*> inCountry;
    for (const KeywordStatus& status : keywords.statuses())
        if (status.keyword.country == country) inCountry.push_back(&status);
    column->addSpacing(6);
    auto* adviceCard = new Card(this);
    adviceCard->content().addWidget(
        new AdviceList(inCountry, keywords.advice(), chipsAdviceLimit, adviceCard));
    column->addWidget(adviceCard);
}

} // namespace lumo
