/*
 * Runs VisibilityImpact::measure against a stored app, so releases, report days, settings and
 * sales come from the database and not from hand-made inputs. A test saves its releases and report
 * days first, then measures one release and checks which baseline, after period and download
 * source were chosen. The last test covers the countries that newly uploaded languages add.
 */
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"
#include "store/StoreFixture.h"

using namespace lumo;

namespace visibility_measure_tests {

// Seconds at midday UTC keep a release well inside its day, so the day derived from it is the one
// named.
double noon(const std::string& day) {
    return UTCDays::parse(day).value() + 43'200;
}

// Both store and raw come from StoreFixture and work on the same data: tests delete releases
// through raw and then see the effect through store. The base SetUp has to run first, because
// saveApp already needs the store.
class VisibilityMeasure : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        store->saveApp({"a", "App", std::nullopt, "123", std::nullopt, "de-DE", std::nullopt, {"us"}, 0});
    }

    // Ten impressions and one first download in the US every day from first through last.
    void reportDays(const std::string& first, const std::string& last) {
        std::vector<VisibilityRow> engaged, downloaded;
        for (std::string d = first; d <= last; d = UTCDays::adding(d, 1).value()) {
            engaged.push_back({d, "US", "App Store search", 10, 0, 2, 0, 0, 0});
            downloaded.push_back({d, "US", "App Store search", 0, 0, 0, 0, 1, 0});
        }
        // The names end in the last day, so two calls within one test should end on different days
        // to be saved as separate files.
        store->saveVisibilityFile(engaged, "a", VisibilityReport::engagement, "e" + last, "p", 0);
        store->saveVisibilityFile(downloaded, "a", VisibilityReport::downloads, "d" + last, "p", 0);
    }

    // Returns the row as read back from the store, so liveAt is the stored value. A version that
    // was not saved throws instead of yielding an empty release.
    Release release(const std::string& version, const std::string& day) {
        store->saveRelease("a", version, noon(day), "owner", std::nullopt);
        for (const Release& r : store->releases("a"))
            if (r.version == version) return r;
        throw std::logic_error("no release");
    }
};


TEST_F(VisibilityMeasure, NothingUntilAppleHasReportedTheLiveDay) {
    const Release measured = release("2.1", "2025-03-10");
    EXPECT_FALSE(VisibilityImpact::measure(*store, "a", measured, std::nullopt))
        << "no engagement day stored";
    reportDays("2025-02-01", "2025-03-09");
    EXPECT_FALSE(VisibilityImpact::measure(*store, "a", measured, std::nullopt));
    // Reports that reach the live day are enough for a result, even though no full day has
    // followed and days is 0.
    reportDays("2025-03-10", "2025-03-10");
    const auto impact = VisibilityImpact::measure(*store, "a", measured, std::nullopt);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->days, 0);
    EXPECT_TRUE(impact->afterDays.empty());
    EXPECT_FALSE(impact->downloadsFromSales);
}

TEST_F(VisibilityMeasure, EarlierReleasesCombineOrBoundTheBaseline) {
    reportDays("2025-01-01", "2025-04-30");
    release("1.0", "2025-02-01");
    release("2.0", "2025-03-06");
    auto impact = VisibilityImpact::measure(*store, "a", release("2.1", "2025-03-10"), std::nullopt);
    ASSERT_TRUE(impact);
    EXPECT_EQ(impact->combinedWith, (VisibilityImpact::CombinedRelease{"2.0", "2025-03-06"}));
    // Four days apart, the releases are combined and the baseline counts back from the earlier
    // one. 1.0 went live on 02-01, before those 28 days begin, so it does not shorten them.
    EXPECT_EQ(impact->beforeDays.front(), "2025-02-06") << "28 days before 03-06";
    EXPECT_EQ(impact->beforeDays.back(), "2025-03-05");

    raw->exec("DELETE FROM releases");
    release("2.0", "2025-03-01");
    impact = VisibilityImpact::measure(*store, "a", release("2.1", "2025-03-10"), noon("2025-03-20"));
    EXPECT_FALSE(impact->combinedWith);
    EXPECT_EQ(impact->beforeDays.front(), "2025-03-02") << "never the day the earlier release went live";
    EXPECT_EQ(impact->beforeDays.size(), 8u);
    // A next release on 03-20 leaves at most 03-11 to 03-19, nine days. The baseline has only
    // eight, 03-02 to 03-09, and both periods must be equally long, so the after period stops at
    // 03-18.
    EXPECT_EQ(impact->afterDays.back(), "2025-03-18") << "the window ends before the next release";

    raw->exec("DELETE FROM releases");
    release("2.0", "2025-03-10");
    store->saveRelease("a", "2.1", noon("2025-03-10") + 60, "owner", std::nullopt);
    // The newest release comes first, so front() is 2.1, saved sixty seconds after 2.0.
    impact = VisibilityImpact::measure(*store, "a", store->releases("a").front(), std::nullopt);
    EXPECT_EQ(impact->combinedWith, (VisibilityImpact::CombinedRelease{"2.0", "2025-03-10"}))
        << "the same day";
    EXPECT_EQ(impact->beforeDays.size(), 28u) << "no release bounds the baseline";
}

TEST_F(VisibilityMeasure, FirstDownloadsFromSalesWhenTheirDaysAreFetched) {
    reportDays("2025-02-01", "2025-03-17");
    const Release measured = release("2.1", "2025-03-10");
    store->setSetting("vendorNumber", "85");
    store->setAppSetting("a", "sku", "app", 0);
    // The sale matches the app's sku, while the purchase has it only as parent and must not count.
    // The result is 4 a day, not 13, and the lowercase "fr" ends up under FR.
    const SalesRow sale{"", "fr", "app", std::nullopt, "a", "1", 4, 0, "EUR", "2.1"};
    const SalesRow purchase{"", "FR", "coins", "app", "c", "IA1", 9, 1.5, "EUR", ""};
    for (std::string d = "2025-03-01"; d <= "2025-03-17"; d = UTCDays::adding(d, 1).value())
        store->saveSalesDay("85", d, {sale, purchase});

    auto impact = VisibilityImpact::measure(*store, "a", measured, std::nullopt);
    ASSERT_TRUE(impact);
    EXPECT_TRUE(impact->downloadsFromSales);
    EXPECT_DOUBLE_EQ(impact->after.firstDownloads, 4)
        << "4 a day from sales; the analytics downloads are set aside";
    const auto fr = std::find_if(impact->countries.begin(), impact->countries.end(),
                                 [](const CountryVisibility& c) { return c.territory == "FR"; });
    ASSERT_NE(fr, impact->countries.end());
    EXPECT_TRUE(fr->downloadsComparable) << "any sales day counts for every territory";
    EXPECT_DOUBLE_EQ(fr->after.firstDownloads, 4);

    store->setSetting("vendorNumber", "");
    impact = VisibilityImpact::measure(*store, "a", measured, std::nullopt);
    EXPECT_FALSE(impact->downloadsFromSales);
    EXPECT_DOUBLE_EQ(impact->after.firstDownloads, 1);
}

TEST_F(VisibilityMeasure, NewLanguagesBecomeCountriesExceptTheMainLanguage) {
    const Release measured = release("2.1", "2025-03-10");
    // Both languages are uploaded a day before the release goes live, so they count as new with
    // it. fr-FR brings in more than France, hence the check for CI.
    for (const std::string locale : {"de-DE", "fr-FR"})
        raw->run(
            "INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at,"
            "decided_at) VALUES('a',?,'{}','','[]','uploaded','agent',?,?)",
            {locale, measured.liveAt - 86'400, measured.liveAt - 86'400});
    const auto countries = VisibilityImpact::newLanguageCountriesOf(*store, "a", measured);
    EXPECT_TRUE(countries.count("FR"));
    EXPECT_TRUE(countries.count("CI"));
    EXPECT_FALSE(countries.count("DE")) << "de-DE is the app's main language";
    EXPECT_EQ(countriesForLocales({"de-DE"}), (std::set<std::string>{"AT", "CH", "DE"}))
        << "not Luxembourg, which lists German among its extra languages";
    EXPECT_TRUE(countriesForLocales({}).empty());
}

} // namespace visibility_measure_tests
