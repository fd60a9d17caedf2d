/*
 * Shows one saved price plan as a card built from labels: the product and a pill on the first
 * line, the explanation below. Everything is read from the plan in the constructor, so the card
 * neither keeps the plan nor follows later changes to it.
 */
#include "app/ui/ship/SavedPlanCard.h"

#include "app/model/UploadPreview.h"
#include "app/ui/components/Marks.h"
#include "pricing/SavedPricePlan.h"

#include <QHBoxLayout>

namespace lumo {

SavedPlanCard::SavedPlanCard(const SavedPricePlan& plan, QWidget* parent) : Card(parent) {
    content().setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(new ThemedLabel(tr("Prices: %1").arg(QString::fromStdString(plan.productID)),
                                      ColorToken::text, Theme::font(TextStyle::headline, QFont::DemiBold),
                                      this),
                      1);
    // The pill's text comes from the number of chosen entries. The title before it takes the spare
    // width, which puts the pill at the line's end.
    header->addWidget(
        new Pill(QString::fromStdString(UploadPreview::planPill(plan.chosen.size())), Tone::good, this));
    content().addLayout(header);
    auto* text = new ThemedLabel(QString::fromStdString(UploadPreview::planText(plan.subscription)),
                                 ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    text->setWordWrap(true);
    content().addWidget(text);
}

} // namespace lumo
