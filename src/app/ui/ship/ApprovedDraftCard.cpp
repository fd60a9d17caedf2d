/*
 * Builds one card out of child widgets: a header line, a row for each changed field, and a link
 * that hands the proposal back to the model. Everything is laid out once in the constructor, and
 * the card has no way to take new data, so a changed draft needs a new card. UploadPreview decides
 * which fields count as changed and what the pill says.
 */
#include "app/ui/ship/ApprovedDraftCard.h"

#include "app/model/AppModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/UploadPreview.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Marks.h"
#include "store/Proposal.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

// `live` may be null and is read only during construction; the card keeps no pointer to it.
ApprovedDraftCard::ApprovedDraftCard(AppModel& model, const Proposal& proposal, const ListingText* live,
                                     QWidget* parent)
    : Card(parent) {
    content().setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new CheckDot(this));
    header->addWidget(new ThemedLabel(QString::fromStdString(PlaceNames::languageName(proposal.locale)),
                                      ColorToken::text, Theme::font(TextStyle::headline, QFont::DemiBold),
                                      this));
    header->addWidget(new ThemedLabel(QString::fromStdString(proposal.locale), ColorToken::secondaryText,
                                      Theme::font(TextStyle::caption), this));
    header->addStretch(1);
    header->addWidget(
        new Pill(QString::fromStdString(UploadPreview::draftPill(live != nullptr)), Tone::good, this));
    content().addLayout(header);
    addChangedFields(live, proposal.listing);
    // The click handler below holds its own copy of the proposal, because the caller's may be gone
    // by the time of the click. The model is held by reference and has to outlive the card.
    moveBack_ = new ActionButton(tr("Move back to draft"), ActionButton::Style::link, this);
    moveBack_->setFont(Theme::font(TextStyle::callout));
    // The model reloads the app afterwards, which takes this card away; a failure is its message.
    connect(moveBack_, &QPushButton::clicked, this, [&model, proposal] { model.moveBackToDraft(proposal); });
    content().addWidget(moveBack_, 0, Qt::AlignLeft);
}

void ApprovedDraftCard::addChangedFields(const ListingText* live, const ListingText& draft) {
    for (const auto& field : UploadPreview::changedFields(live, draft)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* label = new ThemedLabel(QString::fromStdString(field.label), ColorToken::secondaryText,
                                      Theme::font(TextStyle::callout), this);
        // Each field is a layout of its own, so the fixed label width is what lines the values up
        // in one column.
        label->setFixedWidth(90);
        row->addWidget(label, 0, Qt::AlignTop);
        auto* values = new QVBoxLayout;
        values->setSpacing(2);
        // The struck-out old value appears only if there is text to strike out. A new language, or
        // a field that is empty in the live listing, shows the draft's text alone.
        if (field.live && !field.live->empty()) {
            QFont struck = Theme::font(TextStyle::callout);
            struck.setStrikeOut(true);
            auto* before =
                new ThemedLabel(QString::fromStdString(*field.live), ColorToken::secondaryText, struck, this);
            before->setWordWrap(true);
            values->addWidget(before);
        }
        auto* after = new ThemedLabel(QString::fromStdString(field.draft), ColorToken::text,
                                      Theme::font(TextStyle::callout), this);
        after->setWordWrap(true);
        values->addWidget(after);
        // The stretch of 1 gives the values the width left beside the label, and they wrap within
        // it.
        row->addLayout(values, 1);
        content().addLayout(row);
    }
}

} // namespace lumo
