/*
 * Builds one card for a language draft, nearly all of it in the constructor. The proposal moves
 * into a member first; the three add methods then read it and append to the column the constructor
 * has installed, so the order of the calls is the order on screen. Two things change afterwards:
 * setHeldReason enables or disables the Reject button, and the More link unfolds or folds the
 * rationale. A click on Reject emits a signal with the proposal and changes nothing in the card
 * itself.
 */
#include "app/ui/languages/LanguageDraftCard.h"

#include "app/model/PlaceNames.h"
#include "app/model/languages/DraftCardTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/KeywordDiffChips.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumo {

namespace {

// The folded length. The More link passes 0 in its place to lift the limit.
constexpr int rationaleLines = 3;

QString draftText(const std::string& text) {
    return QString::fromStdString(text);
}

// A proposed keyword: its meaning over the word, outlined.
class MeaningChip : public QWidget {
public:
    MeaningChip(const Proposal::ProposedKeyword& keyword, QWidget* parent) : QWidget(parent) {
        Accessibility::makeOneElement(*this); // the meaning and its word, heard together
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 4, 8, 4);
        column->setSpacing(0);
        // Without a meaning the word itself takes this upper line, and the second label is left
        // out so it doesn't appear twice.
        column->addWidget(new ThemedLabel(draftText(keyword.meaning.value_or(keyword.term)), ColorToken::text,
                                          Theme::font(TextStyle::body, QFont::DemiBold), this));
        if (keyword.meaning)
            column->addWidget(new ThemedLabel(draftText(keyword.term), ColorToken::secondaryText,
                                              Theme::font(TextStyle::caption), this));
        // The outline is painted by hand below, so a change of appearance has to ask for a
        // repaint.
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintOutline(painter, QRectF(rect()), 6);
    }
};

} // namespace

// Only draft.proposal is moved from, so the reviews can still be read from the parameter, but the
// proposal's texts must come from proposal_.
LanguageDraftCard::LanguageDraftCard(Draft draft, QWidget* parent)
    : QWidget(parent), proposal_(std::move(draft.proposal)), stale_(draft.stale) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Refers into the parameter, which ends with the constructor: no slot connected here may
    // capture it.
    const std::vector<Review>& reviews = draft.reviews;
    // Its buttons are heard in the draft's context: several cards each have a "Reject".
    Accessibility::makeGroup(*this, tr("%1 listing draft by %2")
                                        .arg(draftText(PlaceNames::languageName(proposal_.locale)),
                                             draftText(proposal_.createdBy)));

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new ThemedLabel(draftText(PlaceNames::languageName(proposal_.locale)), ColorToken::text,
                                      Theme::font(TextStyle::headline), this));
    header->addWidget(new ThemedLabel(draftText(proposal_.locale), ColorToken::secondaryText,
                                      Theme::font(TextStyle::caption), this));
    header->addWidget(new ThemedLabel(tr("by %1").arg(draftText(proposal_.createdBy)),
                                      ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    header->addStretch(1);
    header->addWidget(new ReviewBadge(reviews, true, this));
    // Every status but "approved" reads as Draft in this pill, while the Reject row further down
    // needs exactly "draft".
    const bool approved = proposal_.status == "approved";
    header->addWidget(
        new Pill(approved ? tr("Approved") : tr("Draft"), approved ? Tone::good : Tone::none, this));
    column->addLayout(header);

    if (stale_)
        column->addWidget(new Verdict(
            tr("The main listing changed. Ask your agent to review this draft against the new wording."),
            Tone::okay, this));
    // These three append through layout(), so the column must already be installed on the card.
    addFields();
    addKeywordChips();
    addRationale();
    for (const std::string& note : DraftCardTexts::flagNotes(reviews)) {
        auto* flagged = new Verdict(draftText(note), Tone::okay, this);
        Accessibility::makeOneElement(*flagged);
        Accessibility::makeReadStop(*flagged, tr("Review note"));
        column->addWidget(flagged);
    }

    // For any other status reject_ stays null, which setHeldReason and callers of rejectButton
    // have to expect.
    if (proposal_.status == "draft") {
        auto* actions = new QHBoxLayout;
        actions->addWidget(new ThemedLabel(tr("Awaiting independent review"), ColorToken::secondaryText,
                                           Theme::font(TextStyle::caption), this));
        actions->addStretch(1);
        reject_ = new ActionButton(tr("Reject"), ActionButton::Style::bordered, this);
        connect(reject_, &QPushButton::clicked, this, [this] { Q_EMIT rejectRequested(proposal_); });
        actions->addWidget(reject_);
        column->addLayout(actions);
    }
    // Height beyond what the content needs collects down here instead of spreading the rows apart.
    column->addStretch(1);
}

void LanguageDraftCard::setHeldReason(const std::optional<std::string>& reason) {
    // Without the button there is no decision to hold back, so calling this on any card is
    // harmless.
    if (!reject_) return;
    reject_->setEnabled(!reason);
    reject_->setToolTip(reason ? draftText(*reason) : QString());
}

// Lays out one row per field: label, value, character meter. An unchanged field fills only the
// first two columns, yet still uses up its row number.
void LanguageDraftCard::addFields() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    // The value column takes the spare width; the label and the meter keep to their own.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const DraftCardTexts::FieldRow& field : DraftCardTexts::fieldRows(proposal_.listing)) {
        grid->addWidget(new ThemedLabel(draftText(field.label), ColorToken::secondaryText, this), row, 0,
                        Qt::AlignTop | Qt::AlignLeft);
        if (field.noChange) {
            grid->addWidget(new ThemedLabel(tr("No change"), ColorToken::faintText, this), row, 1,
                            Qt::AlignTop);
        } else {
            // Made before the value, although it is placed last, because its accessible name goes
            // into the description the value is heard with.
            auto* meter = new CharMeter(field.count, field.limit, this);
            // Each text is one stop, heard with its field and its length.
            const QString described =
                tr("%1, %2").arg(draftText(field.label),
                                 QAccessible::queryAccessibleInterface(meter)->text(QAccessible::Name));
            if (field.keywords) {
                auto* chips = new KeywordDiffChips(field.value, std::nullopt, KeywordDiffChips::Mark::added,
                                                   proposal_.locale, this);
                chips->setAccessibleDescription(described);
                grid->addWidget(chips, row, 1, Qt::AlignTop);
            } else {
                // At most four lines, the last ending in "…" when the value goes on; still
                // selectable, and a copy carries the whole value.
                auto* value = new SelectableCutText(draftText(field.value), ColorToken::text,
                                                    Theme::font(TextStyle::body), this);
                value->setCut(4, Qt::ElideRight);
                value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                // The name holds the whole text, so a screen reader also hears what the four-line
                // cut hides.
                value->setAccessibleName(value->wholeText());
                Accessibility::makeReadStop(*value, described);
                grid->addWidget(value, row, 1, Qt::AlignTop);
            }
            grid->addWidget(meter, row, 2, Qt::AlignTop | Qt::AlignRight);
        }
        ++row;
    }
    // QLayout has no addLayout, hence the cast; it holds because the constructor installs a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

void LanguageDraftCard::addKeywordChips() {
    // No proposed words, no row: otherwise an empty widget would still be a reading stop.
    if (proposal_.keywords.empty()) return;
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(6, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    // All chips must be in place before the row's accessible name is gathered from them.
    for (const Proposal::ProposedKeyword& keyword : proposal_.keywords)
        flow->addWidget(new MeaningChip(keyword, chips));
    // The words are one stop, heard in turn, not a stop per word.
    chips->setAccessibleName(Accessibility::childrenText(*chips));
    Accessibility::makeReadStop(*chips, tr("What the proposed words mean"));
    layout()->addWidget(chips);
}

void LanguageDraftCard::addRationale() {
    auto* rationale = new ThemedLabel(draftText(proposal_.rationale), ColorToken::secondaryText, this);
    rationale->setLineLimit(rationaleLines);
    Accessibility::makeReadStop(*rationale, tr("Why these words"));
    rationale->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout()->addWidget(rationale);
    // A rationale that doesn't fold gets no link, and more_ stays null.
    if (!DraftCardTexts::rationaleFolds(proposal_.rationale)) return;
    more_ = new LinkButton(tr("More"), Theme::font(TextStyle::caption), this);
    connect(more_, &QPushButton::clicked, this, [this, rationale] {
        // The link's own text is the state: "More" means folded. Both uses must keep the same
        // wording, or the toggle stops working.
        const bool open = more_->text() == tr("More");
        more_->setText(open ? tr("Less") : tr("More"));
        // The rationale grows to its whole text, or back to three lines, with the quick spring.
        const int from = rationale->height();
        rationale->setLineLimit(open ? 0 : rationaleLines);
        // Measured after the new limit is set, so this is the height to end at, while `from` is
        // the height on screen before it.
        const int to = rationale->heightForWidth(rationale->width());
        // A second click may come while the first run is still moving; that run is stopped so two
        // don't set the height at once. The QPointer is null if the animation is already gone, and
        // deleting null does nothing.
        delete fold_;
        fold_ = Motion::run(rationale, Motion::springy(), from, to, [rationale, to](const QVariant& value) {
            // Going from 48 to 120, a value of 90 pins the height at 90. At 120 both limits that
            // setFixedHeight set are lifted, so the label can follow a later change of width.
            if (value.toInt() != to) {
                rationale->setFixedHeight(value.toInt());
                return;
            }
            rationale->setMinimumHeight(0);
            rationale->setMaximumHeight(QWIDGETSIZE_MAX);
        });
    });
    layout()->addWidget(more_);
    // Works only once the link is in the layout; without it the link would stretch across the
    // card.
    static_cast<QVBoxLayout*>(layout())->setAlignment(more_, Qt::AlignLeft);
}

} // namespace lumo
