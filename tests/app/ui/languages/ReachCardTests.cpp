// The card rebuilds its body for each new state: whatever the order the states come in, the old body
// goes and the card shows one header with the latest state's words.
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/ReachCard.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lumo {
namespace {

// The values' order gives the digits in the failure messages: 0 is unread, 1 live, 2 liveWithGaps.
enum class Reach { unread, live, liveWithGaps };

// Fills either unreadText or liveText, never both; the test picks the words to look for by which
// one is empty.
ReachTexts texts(Reach reach) {
    ReachTexts texts;
    if (reach == Reach::unread) {
        texts.unreadText = "The live listing wasn't read from App Store Connect, so its reach can't be counted yet.";
        return texts;
    }
    texts.liveText = "1 language live";
    texts.native = 1;
    texts.total = 20;
    // The test expects gapsShown rows and a show-all button from these eight gaps, so a gapsShown
    // above eight would need more gaps here.
    if (reach == Reach::liveWithGaps)
        for (int i = 0; i < 8; ++i)
            texts.gaps.push_back({"Language " + std::to_string(i), "1 country", "Somewhere"});
    return texts;
}

// The texts of the card's labels that show once the card does.
std::vector<std::string> shownTexts(ReachCard& card) {
    std::vector<std::string> shown;
    // The card is never shown here, so isVisible() would be false for every label; isVisibleTo
    // asks whether the label would show along with the card.
    for (const ThemedLabel* label : card.findChildren<ThemedLabel*>())
        if (label->isVisibleTo(&card)) shown.push_back(label->text().toStdString());
    return shown;
}

TEST(ReachCardStates, EverySequenceOfStatesLeavesOneHeaderWithTheLatestWords) {
    using enum Reach;
    const std::vector<std::vector<Reach>> sequences{
        {unread},
        {live},
        {unread, live},
        {live, unread},
        {unread, live, unread},
        {live, unread, live},
        {unread, unread, liveWithGaps, unread},
        {liveWithGaps, live, unread, liveWithGaps},
    };
    for (const std::vector<Reach>& sequence : sequences) {
        ReachCard card;
        std::string steps;
        for (const Reach reach : sequence) {
            // The sequence live, unread, live builds up "1 0 1 ", so a failure names the path that
            // led to it.
            steps += std::to_string(static_cast<int>(reach)) + " ";
            card.showReach(texts(reach));
            // No event loop runs in the test, so objects given to deleteLater would stay children
            // of the card and still be counted. This deletes them before the headers are counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(card.findChildren<CardHeader*>().size(), 1) << "after states " << steps;
        }
        const ReachTexts last = texts(sequence.back());
        const std::string beside = last.unreadText.empty() ? last.liveText : last.unreadText;
        const std::vector<std::string> shown = shownTexts(card);
        // Exactly one match is wanted: none means the title was lost, two that an old body is
        // still showing.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Reach"), 1) << "after states " << steps;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), beside), 1) << "after states " << steps;
        EXPECT_EQ(card.shownGaps(), sequence.back() == liveWithGaps ? int(ReachTexts::gapsShown) : 0)
            << "after states " << steps;
        EXPECT_EQ(card.showAllButton() != nullptr, sequence.back() == liveWithGaps) << "after states " << steps;
    }
}

} // namespace
} // namespace lumo
