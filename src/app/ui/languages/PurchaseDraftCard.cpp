/*
 * Builds one draft's card from top to bottom in the constructor: header, comparison, notes, then
 * the decision buttons. After that only the buttons change, through `setHeldReason`, which enables
 * or disables them and sets their tip. A click changes nothing in the card: it emits the card's
 * copy of the draft with the wanted status, and showing the outcome takes a new card.
 */
#include "app/ui/languages/PurchaseDraftCard.h"

#include "app/model/PlaceNames.h"
#include "app/model/languages/DraftCardTexts.h"
#include "app/model/languages/PurchaseTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "base/Text.h"
#include "pricing/PurchaseRules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString purchaseText(const std::string& text) {
    return QString::fromStdString(text);
}

ThemedLabel* purchaseCaption(const QString& text, QWidget* parent) {
    return new ThemedLabel(text, ColorToken::secondaryText, Theme::font(TextStyle::caption), parent);
}

// A value of the comparison, or the dash of one missing.
ThemedLabel* comparedValue(const std::optional<std::string>& value, ColorToken color, QWidget* parent) {
    // Only an absent value becomes the dash; a text that is present but empty stays empty.
    auto* label = new ThemedLabel(purchaseText(value.value_or("—")), color, parent);
    label->setWordWrap(true);
    // A text can be selected and copied; the dash of a missing one is no stop and is heard as none.
    if (value)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    else
        label->setAccessibleName(QObject::tr("none"));
    return label;
}

// The proposed value with its length against `limit`, heard as one cell.
QWidget* proposedCell(const std::optional<std::string>& proposed, int64_t limit, QWidget& table) {
    auto* cell = new QWidget(&table);
    auto* box = new QHBoxLayout(cell);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    box->addWidget(comparedValue(proposed, ColorToken::text, cell), 1);
    // The meter needs a text to measure, so a missing proposal has none. The count comes from
    // `graphemeCount` rather than `size()`, which counts bytes: "é" takes two in UTF-8.
    if (proposed)
        box->addWidget(new CharMeter(static_cast<int64_t>(Text::graphemeCount(*proposed)), limit, cell), 0,
                       Qt::AlignTop);
    Accessibility::makeOneElement(*cell);
    return cell;
}

} // namespace

// The inner draft is moved into `draft_` first, so the body has to read `draft_` and not
// `draft.draft`, which is left moved-from. The other fields of `draft` are still intact.
PurchaseDraftCard::PurchaseDraftCard(Draft draft, QWidget* parent)
    : QWidget(parent), draft_(std::move(draft.draft)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    // These two refer into the by-value parameter and end with the constructor, so no lambda or
    // child may hold on to them.
    const std::optional<ASCPurchase::Text>& current = draft.current;
    const std::vector<Review>& reviews = draft.reviews;
    // Its buttons are heard in the draft's context: several cards each have a "Reject".
    Accessibility::makeGroup(*this, tr("%1 text of %2 by %3")
                                        .arg(purchaseText(PlaceNames::languageName(draft_.locale)),
                                             purchaseText(draft_.productID), purchaseText(draft_.createdBy)));

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new ThemedLabel(purchaseText(PlaceNames::languageName(draft_.locale)), ColorToken::text,
                                      Theme::font(TextStyle::headline), this));
    header->addWidget(purchaseCaption(purchaseText(draft_.locale), this));
    header->addWidget(purchaseCaption(purchaseText(draft_.productID), this));
    header->addWidget(purchaseCaption(tr("by %1").arg(purchaseText(draft_.createdBy)), this));
    header->addStretch(1);
    header->addWidget(new ReviewBadge(reviews, true, this));
    // The second argument has three states: nullopt when the purchases were not read, false when
    // they were read without a text in this language, true when there is one. Passing a plain
    // false for the unread case would claim that the text is missing.
    const auto pill = PurchaseTexts::statusPill(
        draft_, draft.purchasesRead ? std::optional(current.has_value()) : std::nullopt);
    header->addWidget(new Pill(purchaseText(pill.text), pill.tone, this));
    column_->addLayout(header);

    addComparison(current);
    if (draft_.backTranslation)
        column_->addWidget(new ThemedLabel(tr("In English: %1").arg(purchaseText(*draft_.backTranslation)),
                                           ColorToken::secondaryText, this));
    // Problems come before warnings and look the same, but they weigh differently: a problem also
    // keeps Approve disabled in `setHeldReason`, a warning does not.
    std::vector<std::string> notes = PurchaseRules::problems(draft_);
    for (std::string& warning : PurchaseRules::warnings(draft_))
        notes.push_back(std::move(warning));
    for (const std::string& note : notes)
        column_->addWidget(
            new ThemedLabel(purchaseText(note), ColorToken::okay, Theme::font(TextStyle::caption), this));
    for (const std::string& flag : DraftCardTexts::flagNotes(reviews)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(
            new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::okay, 12, this));
        line->addWidget(new ThemedLabel(purchaseText(flag), ColorToken::okay, this), 1);
        column_->addLayout(line);
    }
    addActions(draft.inMainLanguage);
}

// Row 0 holds the headings over columns 1 and 2; column 0 is for the field labels, so its heading
// cell stays empty. The values start at row 1.
void PurchaseDraftCard::addComparison(const std::optional<ASCPurchase::Text>& current) {
    auto* table = new QWidget(this);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    auto* nowHeading = new ThemedLabel(tr("NOW"), ColorToken::secondaryText,
                                       Theme::font(TextStyle::caption, QFont::DemiBold), table);
    auto* proposedHeading = new CapsLabel(tr("Proposed"), ColorToken::secondaryText, table);
    // Heard as the words, not spelt in capitals.
    nowHeading->setAccessibleName(tr("Now"));
    proposedHeading->setAccessibleName(tr("Proposed"));
    grid->addWidget(nowHeading, 0, 1);
    grid->addWidget(proposedHeading, 0, 2);
    // Without a current text both "now" values are nullopt and show as dashes. The limits 30 and
    // 45 are also spelt out in the text `PurchaseSection` shows, so a change has to reach both
    // places.
    const struct {
        QString label;
        std::optional<std::string> now;
        std::optional<std::string> proposed;
        int64_t limit;
    } rows[] = {{tr("Name"), current ? current->name : std::nullopt, draft_.name, 30},
                {tr("Description"), current ? current->description : std::nullopt, draft_.description, 45}};
    int line = 1;
    for (const auto& row : rows) {
        grid->addWidget(new ThemedLabel(row.label, ColorToken::secondaryText, table), line, 0, Qt::AlignTop);
        // The current value is dimmed only where the draft would change it: "Pro" against "Pro
        // Plus" is dimmed, "Pro" against "Pro" is not. Two missing values compare equal as well
        // and keep the text colour.
        auto* now = comparedValue(
            row.now, row.now == row.proposed ? ColorToken::text : ColorToken::secondaryText, table);
        grid->addWidget(now, line, 1, Qt::AlignTop);
        grid->addWidget(proposedCell(row.proposed, row.limit, *table), line, 2);
        ++line;
    }
    // The two value columns share the spare width equally, while the labels take only what they
    // need.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // A value is heard with its field and whether it is the one now or the one proposed.
    Accessibility::makeHeadedTable(*table, tr("Now and proposed"));
    column_->addWidget(table);
}

ActionButton* PurchaseDraftCard::decisionButton(const QString& text, const std::string& status,
                                                bool prominent) {
    auto* button = new ActionButton(
        text, prominent ? ActionButton::Style::prominent : ActionButton::Style::bordered, this);
    // `status` is captured by value because the click comes long after this call has returned. The
    // draft goes out with its old status, and the wanted one travels beside it.
    connect(button, &QPushButton::clicked, this,
            [this, status] { Q_EMIT decisionRequested(draft_, status); });
    return button;
}

// Chooses the buttons by status. A "draft" gets Reject, plus Approve in the main language or a
// caption in its place otherwise; every other status gets only the way back to "draft". The
// pointers of buttons not made stay null, which the accessors pass on.
void PurchaseDraftCard::addActions(bool inMainLanguage) {
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (draft_.status == "draft") {
        if (inMainLanguage) {
            approve_ = decisionButton(tr("Approve"), "approved", true);
            actions->addWidget(approve_);
        } else {
            actions->addWidget(purchaseCaption(tr("Awaiting independent review"), this));
        }
        reject_ = decisionButton(tr("Reject"), "rejected", false);
        actions->addWidget(reject_);
    } else {
        moveBack_ = decisionButton(tr("Move back to draft"), "draft", false);
        actions->addWidget(moveBack_);
    }
    actions->addStretch(1);
    column_->addLayout(actions);
    // Run once the buttons exist, so that a draft with problems starts with Approve disabled even
    // if no reason is ever set.
    setHeldReason(std::nullopt);
}

// Works out each button afresh, so it can be called any number of times and in any order of
// reasons. A reason disables them all and becomes their tip; nullopt clears the tip and enables
// them again, except Approve while the draft has problems. A draft over a limit that counts as a
// problem can thus still be rejected.
void PurchaseDraftCard::setHeldReason(const std::optional<std::string>& reason) {
    const QString tip = reason ? purchaseText(*reason) : QString();
    for (ActionButton* button : {approve_, reject_, moveBack_}) {
        // No card has all three: one that offers Reject has no button to move back.
        if (!button) continue;
        const bool allowed = button != approve_ || PurchaseRules::problems(draft_).empty();
        button->setEnabled(allowed && !reason);
        button->setToolTip(tip);
    }
}

} // namespace lumo
