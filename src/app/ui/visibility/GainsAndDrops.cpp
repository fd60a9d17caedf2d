/*
 * Shows two cards side by side, one for the countries with the largest rise in impressions and one
 * for those with the largest fall. The constructor builds the fixed parts once through
 * moveListCard, which hands back the inner layout that stays empty until figures arrive. Each
 * show() asks the analysis for both lists, hides the whole widget when both are empty, and refills
 * the two layouts through fillMoveList, which makes one row per country with moveRowOf. Rows are
 * never updated in place; they are cleared and built anew.
 */
#include "app/ui/visibility/GainsAndDrops.h"

#include "app/model/review/ReviewTexts.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/NewLanguageMark.h"
#include "impact/VisibilityImpact.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {
namespace {

// Handed to the analysis as the limit for the gains and for the drops alike, so both cards are
// asked to be equally long.
constexpr std::size_t countriesPerMoveList = 3;

// Fixed widths at both ends make the rows line up under each other without a shared grid: names
// start at 26 + 10 = 36 from the left edge, and the change takes the last 64. The name column
// holds the only stretch, so it gives way first and a long name is elided.
QWidget* moveRowOf(const CountryVisibility& country, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 7, 0, 7);
    layout->setSpacing(10);
    auto* tag = new CountryTag(QString::fromStdString(country.territory), row);
    tag->setFixedWidth(26);
    layout->addWidget(tag, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    auto* name = new ThemedLabel(QString::fromStdString(ReviewTexts::countryDisplayName(country.territory)),
                                 ColorToken::text, Theme::font(TextStyle::callout), row);
    name->setElided(true);
    names->addWidget(name);
    if (country.newLanguage) names->addWidget(new NewLanguageMark(row));
    layout->addLayout(names, 1);
    // At least 8 before the figures with the row's 10 on either side; a layout spaces no spacer.
    layout->addSpacing(10 + 8);
    const double before = country.before.impressions;
    const double after = country.after.impressions;
    layout->addWidget(new ThemedLabel(QString::fromStdString(ReviewTexts::perDayText(before) + " \u2192 " +
                                                             ReviewTexts::perDayText(after) + " a day"),
                                      ColorToken::secondaryText, Theme::tabularFont(TextStyle::callout), row),
                      0, Qt::AlignVCenter);
    const auto change = ReviewTexts::changeLabel(before, after);
    auto* changeText = new ThemedLabel(QString::fromStdString(change.text),
                                       toneTextColor(change.tone, ColorToken::secondaryText),
                                       Theme::tabularFont(TextStyle::callout, QFont::DemiBold), row);
    changeText->setFixedWidth(64);
    changeText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(changeText, 0, Qt::AlignVCenter);
    return row;
}

// Returns the inner list layout rather than the card, since that is the part refilled later. It
// must be nested in the card's column before it is used, because fillMoveList finds the card
// through the layout's parentWidget().
QVBoxLayout* moveListCard(const QString& title, const QString& subtitle, QHBoxLayout* row, QWidget* parent) {
    auto* card = new CardSurface(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->setContentsMargins(0, 0, 0, 6);
    auto* heading =
        new ThemedLabel(title, ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), card);
    header->addWidget(heading);
    auto* note = new ThemedLabel(subtitle, ColorToken::faintText, Theme::font(TextStyle::caption), card);
    header->addWidget(note);
    FirstBaseline::align(*header, {heading, note});
    header->addStretch(1);
    column->addLayout(header);
    auto* list = new QVBoxLayout;
    list->setSpacing(0);
    column->addLayout(list);
    // Both cards get the height of the taller one, so the spare room of a shorter list goes below
    // its rows instead of between them.
    column->addStretch(1);
    row->addWidget(card, 1);
    return list;
}

void fillMoveList(QVBoxLayout* list, const std::vector<CountryVisibility>& countries,
                  const QString& emptyText) {
    // A nested layout reports the widget its outermost layout is set on, which here is the card.
    // The new rows and dividers become that card's children.
    QWidget* card = list->parentWidget();
    clearLayout(*list);
    // Reached with something to see when only the other list has countries: the sentence then
    // keeps this card from standing blank.
    if (countries.empty()) {
        auto* empty =
            new ThemedLabel(emptyText, ColorToken::secondaryText, Theme::font(TextStyle::callout), card);
        empty->setContentsMargins(0, 6, 0, 6);
        list->addWidget(empty);
    }
    for (std::size_t i = 0; i < countries.size(); ++i) {
        // Dividers stand between rows and not around them, so three countries get two.
        if (i > 0) list->addWidget(new Divider(Qt::Horizontal, card));
        list->addWidget(moveRowOf(countries[i], card));
    }
}

} // namespace

GainsAndDrops::GainsAndDrops(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    gains_ = moveListCard(tr("Biggest gains"), tr("more people saw the app here"), row, this);
    drops_ = moveListCard(tr("Biggest drops"), tr("fewer people saw the app here"), row, this);
    row->setAlignment(Qt::AlignTop);
}

void GainsAndDrops::show(const VisibilityImpact& analysis) {
    const auto gains = analysis.risingCountries(countriesPerMoveList);
    const auto drops = analysis.fallingCountries(countriesPerMoveList);
    setVisible(!gains.empty() || !drops.empty());
    fillMoveList(gains_, gains, tr("No country gained much yet."));
    fillMoveList(drops_, drops, tr("No country dropped much."));
}

} // namespace lumo
