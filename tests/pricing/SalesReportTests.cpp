/*
 * Checks the way from the text of a sales report to rows in the store. parse() reads tab-separated
 * text, fetchDay() downloads and inflates one day, and readRecentDays() goes through the last
 * ninety days, saves what it could read and sums up the rest in a note. What is saved decides what
 * is asked again: a saved day counts as done even without rows, while an unreadable day, or a
 * recent one without a report, stays open. The fixture joins a fake server to a store in a
 * temporary folder.
 */
#include "asc/ASCFixture.h"
#include "base/UTCDays.h"
#include "fakes/GzipFixture.h"
#include "fakes/TempFolder.h"
#include "pricing/SalesReport.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace sales_report_tests {

// line() must give its cells in this order. Version stands last, so a test can drop it by cutting
// at the last tab.
const std::string header =
    "Provider\tSKU\tDeveloper\tUnits\tDeveloper Proceeds\tBegin Date\tCountry Code\tCurrency of Proceeds\t"
    "Apple Identifier\tProduct Type Identifier\tParent Identifier\tVersion";

// Has no line end; callers add it, and some leave it out after the last line.
std::string line(const std::string& sku, const std::string& units, const std::string& begin,
                 const std::string& country, const std::string& type, const std::string& parent = "",
                 const std::string& version = "2.1", const std::string& proceeds = "0") {
    return "APPLE\t" + sku + "\tDev\t" + units + "\t" + proceeds + "\t" + begin + "\t" + country +
           "\tUSD\t111\t" + type + "\t" + parent + "\t" + version;
}

// The expected form of a row from line(): the fixed 111 and USD match the fixed cells there.
SalesRow row(std::string date, std::string country, std::string sku, int64_t units, std::string type,
             std::optional<std::string> parent = std::nullopt, double proceeds = 0,
             std::string version = "2.1") {
    return {std::move(date), std::move(country), std::move(sku), std::move(parent), "111", std::move(type),
            units,           proceeds,           "USD",          std::move(version)};
}

TEST(SalesReportParse, ReadsColumnsByNameWithAnyLineEnds) {
    const std::string lf = header + "\n" + line("app", "3", "12/01/2024", "us", "1F") + "\n" +
                           line("coins", "2.9", "1/2/2024", "GB", "IA1", "app", "", "0.7") + "\n";
    std::string crlf = lf;
    // The line feed moves to at + 1 when the carriage return goes in, so the search continues at
    // at + 2; otherwise it would find the same line feed without end.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.replace(at, 1, "\r\n");
    // The country is put in capitals, 2.9 units are cut to 2 and an empty parent becomes unset.
    // Dates are turned around from month/day/year without padding, so 1/2/2024 gives 2024-1-2.
    const std::vector<SalesRow> expected{row("2024-12-01", "US", "app", 3, "1F"),
                                         row("2024-1-2", "GB", "coins", 2, "IA1", "app", 0.7, "")};
    EXPECT_EQ(SalesReport::parse(lf, "r").rows, expected);
    EXPECT_EQ(SalesReport::parse(crlf, "r").rows, expected);

    // The same columns in another order, without Version or Parent Identifier.
    const std::string shuffled =
        "Country Code\tUnits\tBegin Date\tSKU\tProduct Type Identifier\nus\t-1\t03/04/2024\tapp\t7\n";
    // Proceeds, currency and Apple Identifier are missing here as well and don't stop the line
    // from being read. Negative units are kept.
    const auto day = SalesReport::parse(shuffled, "r");
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0].units, -1);
    // The difference between empty and null matters: readRecentDays() fetches a day again when its
    // rows have a null version.
    EXPECT_EQ(day.rows[0].version, "") << "no Version column stores the empty text";
    EXPECT_EQ(day.rows[0].parent, std::nullopt);
    EXPECT_EQ(day.rows[0].date, "2024-03-04");
}

TEST(SalesReportParse, SkipsUnreadableLinesAndCountsShortOnes) {
    // Lines a and b have all their cells but one that can't be read, so they are dropped without
    // being counted; only c, with four cells, raises shortLines. None of them ends the reading,
    // since d behind them is kept.
    const std::string text = header + "\n" +                                     //
                             line("a", "word", "12/01/2024", "US", "1") + "\n" + // units no number
                             line("b", "4", "12/01", "US", "1") + "\n" +         // date of two parts
                             "APPLE\tc\tDev\t5\n" +                              // too few fields
                             line("d", "6", "12/01/2024", "US", "1") + "\n";
    const auto day = SalesReport::parse(text, "r");
    ASSERT_EQ(day.rows.size(), 1u);
    EXPECT_EQ(day.rows[0].sku, "d");
    EXPECT_EQ(day.shortLines, 1);
}

TEST(SalesReportParse, ATextWithoutItsHeaderRowThrowsAndOneWithoutLinesHasNoRows) {
    for (const std::string& empty : {std::string(), std::string("\n\r\n")})
        EXPECT_EQ(SalesReport::parse(empty, "r"), SalesReport::Day{})
            << "an empty report is a day without sales";
    // The first text names some of the columns, the second none. Both must throw, or an error page
    // would pass for a day without sales.
    for (const std::string& text :
         {std::string("Country Code\tUnits\nUS\t3\n"), std::string("<html>Service unavailable</html>")}) {
        try {
            // The second argument opens the error message, so it is a full phrase here and just a
            // letter where no message is checked.
            SalesReport::parse(text, "The sales report of 2024-05-01");
            ADD_FAILURE() << "no failure for " << text;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.message(),
                      "The sales report of 2024-05-01 has no header row naming its columns, so it "
                      "was not stored. Try again later.");
        }
    }
}

class SalesReportFetch : public ASCFixture {
protected:
    // The order of these members matters. They are built from top to bottom, so the folder exists
    // before the path and the clock before the store, and destroyed in reverse, so the store goes
    // before its folder.
    TempFolder temp;
    std::string path = temp.file("Lumo.sqlite");
    ManualClock storeClock{1'700'000'000};
    LumoStore store{path, storeClock};
};

TEST_F(SalesReportFetch, InflatesEveryMemberAndEncodesTheVendorNumber) {
    // Left as it is, the & would end the value and turn x=1 into a parameter of its own.
    const std::string vendor = "85 12&x=1";
    // Two gzip members in one body, the header in the first and the row in the second. Reading
    // that stops after the first member would find no rows.
    api.salesReport(
        vendor, "2024-05-01",
        {200, {}, gzipMembers({header + "\n", line("app", "3", "05/01/2024", "US", "1") + "\n"})});
    const auto day = SalesReport::fetchDay(vendor, "2024-05-01", *client);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->rows, std::vector<SalesRow>{row("2024-05-01", "US", "app", 3, "1")});
    const RecordedRequest request = api.requests().back();
    EXPECT_EQ(request.queryValue("filter[vendorNumber]"), vendor);
    EXPECT_NE(request.target.find("filter[vendorNumber]=85%2012%26x%3D1&filter[version]=1_1"),
              std::string::npos)
        << request.target;

    api.salesReport(vendor, "2024-05-02",
                    {200, {}, header + "\n" + line("app", "1", "05/02/2024", "US", "1")});
    EXPECT_EQ(SalesReport::fetchDay(vendor, "2024-05-02", *client)->rows.size(), 1u)
        << "plain text is read as is";
    EXPECT_EQ(SalesReport::fetchDay(vendor, "2024-05-03", *client), std::nullopt) << "404: no report";

    // A 404 means that there is no report, but a 500 says nothing about the day, so it is thrown
    // with its status.
    api.salesReport(vendor, "2024-05-04", FakeAppStoreConnect::errors(500, {{{"detail", "Try later."}}}));
    EXPECT_EQ(errorOf([&] { SalesReport::fetchDay(vendor, "2024-05-04", *client); }).status(), 500);
}

TEST_F(SalesReportFetch, AnUnreadableDayIsNamedAndLeftForLaterWhileTheOthersAreRead) {
    const double now = UTCDays::parse("2024-05-10").value() + 3600;
    std::string corrupt = gzipped(header + "\n" + line("app", "3", "05/09/2024", "US", "1") + "\n");
    // A gzip stream ends with four bytes of CRC-32 and four of length, so the sixth byte from the
    // end belongs to the checksum. The text itself still inflates; the mismatch makes the day
    // unreadable.
    corrupt[corrupt.size() - 6] ^= 0x20;
    // Cut at its last tab below, this line has eleven cells under twelve column names.
    const std::string noVersionCell = line("app", "2", "05/08/2024", "US", "1");
    api.salesReport("1", "2024-05-09", {200, {}, corrupt});
    api.salesReport("1", "2024-05-08",
                    {200, {}, gzipped(header + "\n" + noVersionCell.substr(0, noVersionCell.rfind('\t')))});
    // This day began 262,800 s before now, long enough ago to be saved as empty if it had no
    // report. A text that can't be read must not be treated that way.
    api.salesReport("1", "2024-05-07", {200, {}, gzipped("<html>maintenance</html>")});
    // An empty body and a gzip stream of empty text both stand for a day without sales.
    api.salesReport("1", "2024-05-06", {200, {}, ""});
    api.salesReport("1", "2024-05-05", {200, {}, gzipped("")});
    std::vector<std::size_t> told;
    const auto reading =
        SalesReport::readRecentDays(store, *client, "1", now, {}, [&](std::size_t day, std::size_t days) {
            told.push_back(day);
            EXPECT_EQ(days, 90u);
        });

    const auto fetched = store.fetchedSalesDays("1");
    for (const char* unread : {"2024-05-09", "2024-05-07"})
        EXPECT_EQ(fetched.count(unread), 0u) << unread << " must be asked again";
    // The 90 days run from 02-10 to 05-09, and two of them are unread. Days without a prepared
    // answer get a 404 and, being old enough, are saved without rows.
    EXPECT_EQ(fetched.size(), 88u) << "every other day was read, the empty ones as days without sales";
    EXPECT_TRUE(fetched.contains("2024-05-06") && fetched.contains("2024-05-05"));
    EXPECT_EQ(store.salesRows("1", "2024-05-08", "2024-05-08"),
              std::vector<SalesRow>{row("2024-05-08", "US", "app", 2, "1", std::nullopt, 0, "")})
        << "a line without its last, optional cell is kept";
    EXPECT_EQ(reading.shortLines, 0);
    ASSERT_EQ(reading.unreadDays.size(), 2u);
    EXPECT_TRUE(reading.unreadDays[0].starts_with("The sales report of 2024-05-09 "))
        << reading.unreadDays[0];
    EXPECT_EQ(reading.unreadDays[1],
              "The sales report of 2024-05-07 has no header row naming its columns, so it "
              "was not stored. Try again later.");
    EXPECT_EQ(reading.note(), reading.unreadDays[0] + " " + reading.unreadDays[1]);
    // Progress is told once per day, unread days included, and ends at the total.
    EXPECT_EQ(told.size(), 90u);
    EXPECT_EQ(told.back(), 90u);
}

TEST(SalesReportReading, ANoteNamesAFewUnreadDaysAndCountsTheRest) {
    // No days stored, 2 short lines and 5 unread days. The note spells out the first three and
    // counts the other 5 − 3 = 2.
    SalesReport::Reading reading{0, 2, {"A.", "B.", "C.", "D.", "E."}};
    EXPECT_EQ(reading.note(),
              "Left out 2 lines of the sales reports with too few fields. A. B. C. 2 more days' "
              "reports couldn't be read either.");
    // With nothing left out there is no note at all, rather than an empty one.
    EXPECT_EQ(SalesReport::Reading{}.note(), std::nullopt);
}

TEST_F(SalesReportFetch, ReadsNinetyDaysStoringOldDaysWithoutReportsAndRereadingUnversionedDays) {
    // A day without a report is saved as empty once its start lies more than 259,200 s back. 05-07
    // began 262,800 s before now and is saved; 05-08 began 176,400 s before and stays open.
    const double now = UTCDays::parse("2024-05-10").value() + 3600; // 01:00 UTC
    api.salesReport("1", "2024-05-09", {200, {}, header + "\n" + line("app", "4", "05/09/2024", "US", "1")});
    api.salesReport(
        "1", "2024-03-01",
        {200, {}, header + "\n" + line("app", "1", "03/01/2024", "US", "1") + "\n" + "APPLE\tapp\n"});
    // Saved beforehand, 03-01 would be skipped as done. The null version set next, through a
    // second connection to the same file, is what gets it read again.
    store.saveSalesDay("1", "2024-03-01", {row("2024-03-01", "US", "app", 1, "1")});
    SQLite(path).exec("UPDATE sales SET version=NULL");

    const auto reading = SalesReport::readRecentDays(store, *client, "1", now);
    const auto fetched = store.fetchedSalesDays("1");
    EXPECT_EQ(fetched.size(), 89u) << "2024-05-07 and 05-08 have no report and are under three days old";
    EXPECT_EQ(fetched.count("2024-05-08"), 0u);
    EXPECT_EQ(fetched.count("2024-05-07"), 1u) << "its start lies more than 259,200 s before now";
    EXPECT_EQ(fetched.count("2024-02-10"), 1u) << "90 days back";
    EXPECT_EQ(fetched.count("2024-02-09"), 0u) << "91 days back";
    EXPECT_EQ(store.salesRows("1", "2024-05-09", "2024-05-09").size(), 1u);
    EXPECT_TRUE(store.salesDaysMissingVersion("1").empty()) << "the unversioned day was read again";
    // 03-01 counts although it was there before: the number is of days saved in this run.
    EXPECT_EQ(reading.daysStored, 89) << "05-09, 87 days without a report and 03-01 again";
    EXPECT_EQ(reading.shortLines, 1);
    EXPECT_EQ(reading.note(), "Left out 1 line of the sales reports with too few fields.");

    // The second run has one day left, 05-08. The empty days are marked as fetched, and 03-01 now
    // has its version.
    const std::size_t asked = api.requests().size();
    SalesReport::readRecentDays(store, *client, "1", now);
    EXPECT_EQ(api.requests().size(), asked + 1) << "only the unread recent day is asked again";
}

} // namespace sales_report_tests
} // namespace lumo::testing
