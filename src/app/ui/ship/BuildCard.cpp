/*
 * Tells which build a version has attached and offers the newest one. The constructor lays out a
 * header with a pill, an empty middle row and a fixed caption. showVersion then takes the card's
 * texts from ShipCards, swaps the pill and refills the middle row. Nothing here listens to the
 * model, so later changes to the builds or the busy state show once showVersion runs again. Button
 * clicks go back to the model, to load the builds or attach one.
 */
#include "app/ui/ship/BuildCard.h"

#include "app/model/AppModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/ship/ShipCards.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

BuildCard::BuildCard(AppModel& model, QWidget* parent) : Card(parent), model_(model) {
    content().setSpacing(6);
    header_ = new QHBoxLayout;
    auto* header = header_;
    header->addWidget(new ThemedLabel(tr("Build"), ColorToken::text,
                                      Theme::font(TextStyle::headline, QFont::DemiBold), this));
    header->addStretch(1);
    // Holds the pill's place in the header from the start, as showVersion finds that place through
    // the old pill.
    pill_ = new Pill({}, Tone::none, this);
    header->addWidget(pill_);
    content().addLayout(header);
    middle_ = new QHBoxLayout;
    content().addLayout(middle_);
    content().addWidget(new ThemedLabel(
        tr("Attaching a build doesn't submit anything. You submit for review in App Store Connect."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

void BuildCard::showVersion(const std::string& versionString) {
    const auto card = ShipCards::buildCard(versionString, model_.ship().builds(), model_.ship().attachedBuildID(),
                                           model_.schedule().now());
    // A new pill, sized to its text.
    auto* pill = new Pill(QString::fromStdString(card.pillText), card.pillTone, this);
    // replaceWidget hands back the old pill's layout item and leaves the widget alive, so the item
    // and the pill are deleted separately.
    delete header_->replaceWidget(pill_, pill);
    delete pill_;
    pill_ = pill;
    // Without this, the texts and buttons of earlier calls would pile up in the row.
    clearLayout(*middle_);
    const QFont callout = Theme::font(TextStyle::callout);
    if (card.missing) {
        auto* text =
            new ThemedLabel(QString::fromStdString(*card.missing), ColorToken::secondaryText, callout, this);
        text->setWordWrap(true);
        middle_->addWidget(text, 1);
    }
    if (!card.newest) return;
    auto* text = new ThemedLabel(QString::fromStdString(card.newest->text), ColorToken::text, callout, this);
    text->setWordWrap(true);
    middle_->addWidget(text, 1);
    if (card.newest->offer == ShipCards::Offer::none) return;
    auto* button = new ActionButton(QString::fromStdString(card.newest->buttonText),
                                    ActionButton::Style::bordered, this);
    middle_->addWidget(button);
    if (card.newest->offer == ShipCards::Offer::checkAgain) {
        connect(button, &QPushButton::clicked, this, [this] { model_.ship().loadBuilds(); });
        return;
    }
    // The busy state is read once, here; the button for checking again, set up above, stays
    // enabled regardless.
    button->setEnabled(!model_.busy());
    const auto& builds = model_.ship().builds();
    const auto build = std::find_if(builds.begin(), builds.end(),
                                    [&](const ASCBuild& b) { return b.id == card.newest->buildID; });
    // The lambda keeps its own copy of the build, so a click still works after the model has
    // replaced its list.
    connect(button, &QPushButton::clicked, this,
            [this, chosen = *build] { model_.ship().attachBuild(chosen); });
}

} // namespace lumo
