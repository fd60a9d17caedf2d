// The visibility card's header as laid out: which days it compares with its explanation beside
// them, and the verdict's per-day figures a size above the captions.
#include "app/model/visibility/VisibilityHeaderTexts.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/visibility/VisibilityHeader.h"
#include "impact/VisibilityImpact.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace lumo {
namespace {

// The match is exact and the first one found wins; null means that no label carries the text.
// Callers pass strings taken from VisibilityHeaderTexts, so a label that altered its text would
// not be found.
ThemedLabel* labelWithText(QWidget& parent, const std::string& text) {
    for (ThemedLabel* label : parent.findChildren<ThemedLabel*>())
        if (label->text() == QString::fromStdString(text)) return label;
    return nullptr;
}

TEST(VisibilityHeader, WindowLineCarriesItsExplanationAndTheVerdictItsPerDayFigures) {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.days = 7;
    // The day is appended as a single digit, giving March 1 to 7 before and March 11 to 17 after;
    // the loop cannot go past 9 without breaking the dates.
    for (int day = 1; day <= 7; ++day) {
        analysis.beforeDays.push_back("2025-03-0" + std::to_string(day));
        analysis.afterDays.push_back("2025-03-1" + std::to_string(day));
    }
    analysis.before.impressions = 100;
    analysis.after.impressions = 150;
    // The spike, 400 page views against a usual 3, falls on March 2, inside the first window. It
    // is what fills texts.spikeNote, which is read further down.
    VisibilityImpact::SpikeDay spike;
    spike.date = "2025-03-02";
    spike.outsidePageViews = 400;
    spike.usual = 3;
    analysis.excludedDays = {spike};
    const VisibilityHeaderTexts texts = VisibilityHeaderTexts::of(analysis, "Alpha");

    VisibilityHeader header;
    header.show(texts);
    header.resize(900, 300);
    // The header's own show(texts) hides QWidget::show(), so the base version has to be named.
    // Events then run so that the layout is settled before positions are read.
    header.QWidget::show();
    QApplication::processEvents();

    ThemedLabel* window = labelWithText(header, texts.window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->font(), Theme::font(TextStyle::callout));
    const auto tips = header.findChildren<InfoTip*>();
    ASSERT_EQ(tips.size(), 2);
    const InfoTip* windowTip = nullptr;
    // The header holds two tips; the wanted one has its middle between the top and bottom of the
    // window line.
    for (const InfoTip* tip : tips)
        if (tip->geometry().center().y() > window->geometry().top() &&
            tip->geometry().center().y() < window->geometry().bottom())
            windowTip = tip;
    ASSERT_NE(windowTip, nullptr) << "an explanation on the window line";
    EXPECT_GE(windowTip->geometry().left(), window->geometry().right()) << "after the line's text";

    ThemedLabel* headline = labelWithText(header, texts.headline);
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->font(), Theme::font(15, QFont::Medium));
    // The last line holds the per-day figures only when this flag is set, so it is asserted before
    // the larger font is expected of that line.
    ASSERT_TRUE(texts.verdict.endsWithPerDay);
    EXPECT_EQ(labelWithText(header, texts.verdict.lines.back())->font(),
              Theme::tabularFont(TextStyle::callout));
    EXPECT_EQ(labelWithText(header, texts.verdict.lines.front())->font(),
              Theme::tabularFont(TextStyle::caption));

    ThemedLabel* note = labelWithText(header, *texts.spikeNote);
    ASSERT_NE(note, nullptr);
    auto* dot = header.findChild<StatusDot*>();
    ASSERT_NE(dot, nullptr);
    // mapTo puts the dot's top into the coordinates of the note's parent, the same ones
    // note->geometry() uses, so the two can be subtracted.
    EXPECT_EQ(dot->mapTo(note->parentWidget(), QPoint()).y() - note->geometry().top(), 5);
}

// Squeezed, the verdict keeps 18, a space of at least 12 and 18 from the headline beside it.
TEST(VisibilityHeader, TheVerdictStandsAtLeastFortyEightFromTheLeftColumn) {
    VisibilityImpact analysis;
    analysis.version = "2.4";
    analysis.days = 7;
    analysis.beforeDays = {"2025-03-01", "2025-03-07"};
    analysis.afterDays = {"2025-03-09", "2025-03-15"};
    analysis.before.impressions = 100;
    analysis.after.impressions = 150;
    const VisibilityHeaderTexts texts = VisibilityHeaderTexts::of(analysis, "Alpha");
    VisibilityHeader header;
    header.show(texts);
    header.resize(420, 400);
    header.QWidget::show();
    QApplication::processEvents();
    ThemedLabel* headline = labelWithText(header, texts.headline);
    ThemedLabel* figure = labelWithText(header, texts.verdict.figure);
    ASSERT_TRUE(headline && figure);
    // The verdict is several labels, so its left edge is the smallest left among the figure and
    // its lines.
    int verdictLeft = figure->geometry().left();
    for (const auto& line : texts.verdict.lines)
        verdictLeft = std::min(verdictLeft, labelWithText(header, line)->geometry().left());
    EXPECT_GT(headline->height(), 2 * headline->fontMetrics().height()) << "the headline wraps";
    // 48 is 18 + 12 + 18. QRect::right() is the last pixel inside, hence the extra 1 taken off.
    EXPECT_EQ(verdictLeft - headline->geometry().right() - 1, 48);
}

} // namespace
} // namespace lumo
