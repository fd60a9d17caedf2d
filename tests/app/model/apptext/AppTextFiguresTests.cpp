// The app text step's summary figures and which languages still need an agent.
#include "app/model/apptext/AppTextFigures.h"
#include "base/LocaleData.h"

#include <gtest/gtest.h>

using namespace lumo;

// The list holds the borders: 70 is the lowest good average and 40 the lowest okay one. Rounding
// down decides close cases: 100 and 39 give 69.5, so 69 and okay instead of good, and 100, 40 and
// 0 give 46.
TEST(AppTextFigures, AveragesRoundDownAndTakeTheirTone) {
    const struct {
        std::vector<int64_t> percents;
        int64_t average;
        Tone tone;
    } cases[] = {
        {{}, 0, Tone::none},
        {{70}, 70, Tone::good},
        {{69}, 69, Tone::okay},
        {{40}, 40, Tone::okay},
        {{39}, 39, Tone::bad},
        {{100, 39}, 69, Tone::okay},
        {{100, 40, 0}, 46, Tone::okay},
    };
    for (const auto& c : cases) {
        const int64_t average = AppTextFigures::averagePercent(c.percents);
        EXPECT_EQ(average, c.average) << c.percents.size();
        // The count goes in as well because an empty list also averages 0, and that 0 has no tone
        // instead of a bad one.
        EXPECT_EQ(AppTextFigures::averageTone(c.percents.size(), average), c.tone) << c.average;
    }
}

TEST(AppTextFigures, StatsGroupOnlyTheTextCount) {
    const auto none = AppTextFigures::stats(12000, {}, 0);
    ASSERT_EQ(none.size(), 4u);
    EXPECT_EQ(none[0].value, LocaleData::groupedInteger(12000)) << "grouped after the user's locale";
    EXPECT_EQ(none[1].value, "0");
    EXPECT_EQ(none[1].label, "languages");
    EXPECT_TRUE(none[1].showsZero && none[2].showsZero) << "the zeros show: the set keeps its shape";
    EXPECT_EQ(none[2].value, "0%");
    EXPECT_EQ(none[2].tone, Tone::none);
    EXPECT_EQ(none[3].tone, Tone::none);
    const auto one = AppTextFigures::stats(3, {80}, 1200);
    EXPECT_EQ(one[1].label, "language");
    // Not grouped, unlike the text count in the first figure.
    EXPECT_EQ(one[3].value, "1200");
    EXPECT_EQ(one[3].tone, Tone::okay);
}

TEST(AppTextFigures, ALanguageNeedsWorkUntilItsDraftsCoverWhatIsMissing) {
    StringCatalogCoverage coverage;
    coverage.missing = 5;
    // 4 drafts for 5 missing texts leave one without a draft.
    EXPECT_TRUE(AppTextFigures::needsWork(4, coverage, false));
    EXPECT_FALSE(AppTextFigures::needsWork(5, coverage, false)) << "drafts for every missing text";
    EXPECT_TRUE(AppTextFigures::needsWork(5, coverage, true)) << "a flagged draft";
    coverage.needsReview = 1;
    // A text to review means work even though 9 drafts more than cover the 5 missing.
    EXPECT_TRUE(AppTextFigures::needsWork(9, coverage, false));
}
