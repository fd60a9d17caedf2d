// A language draft's card, handed its draft: long texts hold to their lines, the rationale opens on
// "More", and the owner's rejection and the upload's hold reach it as a view's signal and setter.
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/SelectableCutText.h"
#include "app/ui/languages/LanguageDraftCard.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// Appends whole copies while the text is no longer than the bound, so the result is strictly
// longer than atLeast and ends on a whole sentence. Sizes are bytes: the 66-byte Hundetraining
// sentence with a bound of 900 gives 13 copies at 858, then a fourteenth, so 924. An empty
// sentence would loop forever.
std::string repeated(const std::string& sentence, std::size_t atLeast) {
    std::string text;
    while (text.size() <= atLeast)
        text += sentence;
    return text;
}

// The description is set only when one is passed, so the field stays absent rather than empty. The
// id of 7 is what the reject test expects back through the signal, and the subtitle's 16
// characters are what the Tab test hears counted.
LanguageDraftCard::Draft germanDraft(std::string rationale, std::string description = {}) {
    Proposal proposal;
    proposal.id = 7;
    proposal.appID = "a";
    proposal.status = "draft";
    proposal.createdBy = "writer";
    proposal.listing.locale = "de-DE";
    proposal.listing.subtitle = "Hunde trainieren";
    if (!description.empty()) proposal.listing.description = std::move(description);
    proposal.rationale = std::move(rationale);
    return {proposal, {}, false};
}

// The card laid out as the languages step shows it at a width of 1000: the column's width, with
// room below to grow.
struct ShownCard {
    // The card is made in the initializer list with the window as its parent, so the window must
    // already exist. The window then owns the card, and the reference needs no delete of its own.
    explicit ShownCard(LanguageDraftCard::Draft draft)
        : card(*new LanguageDraftCard(std::move(draft), &window)) {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(&card);
        // The stretch takes the height the card does not ask for. Without it the layout would hand
        // the card the window's 1600 points, and the heights measured by the tests would not be
        // the card's own.
        column->addStretch(1);
        window.resize(952, 1600);
        window.show();
        QCoreApplication::processEvents();
    }
    // Compares the label's full text, so a caller must pass exactly the string it built the draft
    // from. Gives null when no label carries it, which the callers assert on before they measure.
    QLabel* labelReading(const std::string& text) {
        for (QLabel* label : card.findChildren<QLabel*>())
            if (label->text().toStdString() == text) return label;
        return nullptr;
    }
    // Declared before the card because members are initialized in declaration order and the card
    // takes this window's address as it is built.
    QWidget window;
    LanguageDraftCard& card;
};

TEST(LanguageDraftCard, LongTextsHoldToTheirLines) {
    const std::string longReason =
        repeated("Germans type Hundetraining far more often than the English words. ", 900);
    // 28 copies of ten characters make the 280. The wide letter W makes the text take much room
    // for its count, so this case tests the height limit apart from the length that brings the
    // More button.
    const std::string shortReason = QString("WWWWWWWWW ").repeated(28).toStdString(); // 280 characters
    const std::string longValue =
        repeated("Hundetraining mit kurzen Übungen für jeden Tag und jede Rasse. ", 1500);
    const struct {
        const char* name;
        std::string rationale;
        std::string description;
        bool more;
    } cases[] = {
        {"a long rationale shows its first three lines whole until More", longReason, {}, true},
        {"a rationale too short for More is still held to three lines", shortReason, {}, false},
        {"a long value holds to four lines ending in an ellipsis", "Longer.", longValue, false},
    };
    for (const auto& c : cases) {
        ShownCard shown(germanDraft(c.rationale, c.description));
        EXPECT_EQ(shown.card.moreButton() != nullptr, c.more) << c.name;
        QLabel* rationale = shown.labelReading(c.rationale);
        ASSERT_NE(rationale, nullptr) << c.name;
        const int line = rationale->fontMetrics().lineSpacing();
        if (c.more) {
            EXPECT_NEAR(rationale->height(), 3 * line, 3) << c.name;
            // Held at the top, the cut falls below the third line, not through the first.
            EXPECT_EQ(rationale->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop) << c.name;
        } else {
            // This case sets just an upper bound, since the text may need fewer lines. The long
            // rationale above is held to three lines in both directions, because it is known to
            // overflow them.
            EXPECT_LE(rationale->height(), 3 * line + 3) << c.name;
        }
        if (c.description.empty()) continue;
        SelectableCutText* value = nullptr;
        // Searched by the whole value, as a cut label's text is the shortened one and would not
        // match the description handed in. The later checks read that shortened text for its
        // ellipsis.
        for (SelectableCutText* label : shown.card.findChildren<SelectableCutText*>())
            if (label->wholeText().toStdString() == c.description) value = label;
        ASSERT_NE(value, nullptr) << c.name;
        const int valueLine = value->fontMetrics().lineSpacing();
        EXPECT_LE(value->height(), 4 * valueLine + 2) << c.name;
        EXPECT_GE(value->height(), 4 * valueLine - 2) << c.name << ": four whole lines, none cut through";
        EXPECT_TRUE(value->isCut()) << c.name;
        EXPECT_TRUE(value->text().endsWith(QStringLiteral("…"))) << value->text().toStdString();
        // Still selectable, and a copy of it all carries the whole value.
        value->setSelection(0, static_cast<int>(value->text().size()));
        value->copy();
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.description) << c.name;
    }
}

TEST(LanguageDraftCard, MoreOpensTheWholeRationaleWithTheQuickSpring) {
    const std::string reason =
        repeated("Germans type Hundetraining far more often than the English words. ", 900);
    ShownCard shown(germanDraft(reason));
    QLabel* rationale = shown.labelReading(reason);
    ASSERT_TRUE(rationale && shown.card.moreButton());
    const int threeLines = rationale->height();

    // Held before the click so the animation stays at its start: the height can be read there, and
    // the test then sets the time itself. It is released after the jump to the end, since the
    // setting is shared and would reach later tests.
    Motion::setHeld(true);
    shown.card.moreButton()->click();
    auto* spring = rationale->findChild<QVariantAnimation*>();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->duration(), Motion::springy().duration);
    EXPECT_EQ(rationale->height(), threeLines) << "from where it was";
    spring->setCurrentTime(spring->duration());
    Motion::setHeld(false);
    for (int turn = 0; turn < 3; ++turn) // the label's new height, then the card's layout
        QCoreApplication::processEvents();
    EXPECT_EQ(shown.card.moreButton()->text(), "Less");
    EXPECT_GT(rationale->height(), threeLines);
    EXPECT_EQ(rationale->height(), rationale->heightForWidth(rationale->width())) << "whole after More";
}

TEST(LanguageDraftCard, RejectAsksForTheDecisionUnlessTheDraftIsHeld) {
    ShownCard shown(germanDraft("Germans search this."));
    ASSERT_NE(shown.card.rejectButton(), nullptr);
    std::vector<int64_t> asked;
    QObject::connect(&shown.card, &LanguageDraftCard::rejectRequested,
                     [&asked](const Proposal& proposal) { asked.push_back(proposal.id); });
    // The signal arrives within the click, so the vector is read straight after it with no event
    // processing. It collects ids in place of a flag, so a request sent twice would fail the
    // comparison as well.
    shown.card.rejectButton()->click();
    EXPECT_EQ(asked, std::vector<int64_t>{7});

    const std::string held = "The upload is still sending this app's drafts.";
    shown.card.setHeldReason(held);
    EXPECT_FALSE(shown.card.rejectButton()->isEnabled());
    EXPECT_EQ(shown.card.rejectButton()->toolTip().toStdString(), held);
    shown.card.setHeldReason(std::nullopt);
    EXPECT_TRUE(shown.card.rejectButton()->isEnabled());
    EXPECT_TRUE(shown.card.rejectButton()->toolTip().isEmpty());
}

// Tab walks the texts the owner decides on, each one stop however many words it holds, heard
// whole with its field and its length, then the decision; the words' meanings are one stop too.
TEST(LanguageDraftCard, TabReachesEveryTextItAsksADecisionOn) {
    LanguageDraftCard::Draft draft = germanDraft(repeated("Germans search this. ", 400));
    draft.proposal.listing.name = "Hundetrainer";
    draft.proposal.listing.keywords = "hund,training,welpe";
    for (const auto& [term, meaning] : {std::pair{"hund", "dog"}, {"welpe", "puppy"}}) {
        Proposal::ProposedKeyword keyword;
        keyword.term = term;
        keyword.meaning = meaning;
        draft.proposal.keywords.push_back(keyword);
    }
    ShownCard shown(std::move(draft));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    QStringList heard;
    QWidget* stop = shown.card.nextInFocusChain();
    // The focus chain is a ring through the window's widgets. The walk ends at Reject, or at the
    // card if it comes round without meeting it, which the assertion after the loop tells apart.
    // Widgets outside the card, or without Tab focus, are passed over.
    for (; stop != shown.card.rejectButton() && stop != &shown.card; stop = stop->nextInFocusChain())
        if ((stop->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && shown.card.isAncestorOf(stop)) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(stop);
            heard << read->text(QAccessible::Name) + " | " + read->text(QAccessible::Description);
        }
    ASSERT_EQ(stop, shown.card.rejectButton());
    ASSERT_EQ(heard.size(), 6) << heard.join("\n").toStdString();
    EXPECT_EQ(heard[0], "Hundetrainer | Name, 12 of 30 characters");
    EXPECT_EQ(heard[1], "Hunde trainieren | Subtitle, 16 of 30 characters");
    EXPECT_EQ(heard[2], "hund,training,welpe | Keywords, 19 of 100 characters");
    EXPECT_EQ(heard[3], "dog, hund, puppy, welpe | What the proposed words mean");
    // The test's text ends in the space of its last sentence, so it is trimmed before the
    // comparison. With a bound of 400 the 21-character sentence is repeated 20 times, and the
    // spoken name must carry the lot though the card draws three lines.
    EXPECT_TRUE(heard[4].startsWith(QString::fromStdString(repeated("Germans search this. ", 400)).trimmed()))
        << "the whole rationale, not its three lines";
    EXPECT_TRUE(heard[4].endsWith(" | Why these words"));
    EXPECT_EQ(heard[5], "More | ") << "the rationale's own link, then the decision";
}

} // namespace
} // namespace lumo::testing
