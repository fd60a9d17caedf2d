// The advice list's words, and the country each carries when the statuses span several.
#include "app/model/PlaceNames.h"
#include "app/ui/components/AdviceList.h"
#include "app/ui/components/Marks.h"

#include <QAccessible>
#include <QPushButton>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The id ties a status to its advice: the advice maps in these tests use the same numbers as keys,
// so each id within one test must be different.
KeywordStatus adviceStatus(int64_t id, const std::string& term, const std::string& country) {
    KeywordStatus status;
    status.keyword.id = id;
    status.keyword.term = term;
    status.keyword.country = country;
    return status;
}

// Each word as a reader sees it: its country tag first, when it has one.
QStringList shownWords(const AdviceList& list) {
    QStringList words;
    // Words come back in the order findChildren meets the buttons, and the expected lists below
    // depend on that order. The tag is looked for among the direct children of the button's own
    // parent, so a tag nested deeper is not taken for this word's.
    for (const QPushButton* word : list.findChildren<QPushButton*>()) {
        const auto* tag = word->parentWidget()->findChild<CountryTag*>(QString(), Qt::FindDirectChildrenOnly);
        words << (tag ? tag->text() + " " : QString()) + word->text();
    }
    return words;
}

TEST(AdviceList, WordsCarryTheirCountryOnlyWhenTheStatusesSpanSeveral) {
    KeywordAdvice keep;
    keep.verdict = KeywordAdvice::Verdict::keep;
    const std::vector<KeywordStatus> statuses{adviceStatus(1, "blitz clock", "us"),
                                              adviceStatus(2, "blitz clock", "de"),
                                              adviceStatus(3, "chess timer", "us")};
    const std::map<int64_t, KeywordAdvice> advice{{1, keep}, {2, keep}, {3, keep}};
    // The cases hold pointers into `statuses`, so that vector must stay unchanged while they are
    // in use. The first case mixes us and de, which tags each word; the second leaves out the
    // German status, and the same "blitz clock" loses its tag.
    const struct {
        std::vector<const KeywordStatus*> statuses;
        QStringList words;
    } cases[] = {
        {{&statuses[0], &statuses[1], &statuses[2]}, {"US blitz clock", "DE blitz clock", "US chess timer"}},
        {{&statuses[0], &statuses[2]}, {"blitz clock", "chess timer"}},
    };
    for (const auto& [shown, words] : cases) {
        const AdviceList list(shown, advice, 5);
        EXPECT_EQ(shownWords(list), words);
    }

    const AdviceList list({&statuses[1], &statuses[2]}, advice, 5);
    const auto buttons = list.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The name spells the country out, where the visible tag shows just "DE".
    EXPECT_EQ(buttons[0]->accessibleName(), "blitz clock, Germany")
        << "a screen reader hears the country too";
}

TEST(AdviceList, ChipsAreHeardUnderTheirVerdictAndDescribedByTheirCountrysName) {
    KeywordAdvice keep;
    keep.verdict = KeywordAdvice::Verdict::keep;
    KeywordAdvice replace;
    replace.verdict = KeywordAdvice::Verdict::replace;
    const std::vector<KeywordStatus> statuses{adviceStatus(1, "blitz clock", "us"),
                                              adviceStatus(2, "chess timer", "us")};
    const AdviceList list({&statuses[0], &statuses[1]}, {{1, keep}, {2, replace}}, 5);
    QStringList heard;
    for (QPushButton* word : list.findChildren<QPushButton*>()) {
        QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(word);
        heard << chip->parent()->text(QAccessible::Name) + ": " + chip->text(QAccessible::Name) + " (" +
                     chip->text(QAccessible::Description) + ")";
        EXPECT_EQ(chip->parent()->role(), QAccessible::Grouping);
    }
    const QString us = QString::fromStdString(PlaceNames::countryName("us"));
    // Sorting makes the check independent of the order in which the verdict groups are laid out.
    // Both statuses are in one country, so no tag is needed, yet each description still names it.
    heard.sort();
    EXPECT_EQ(heard, (QStringList{"Keep: blitz clock (" + us + ")", "Replace: chess timer (" + us + ")"}));
}

} // namespace
} // namespace lumo::testing
