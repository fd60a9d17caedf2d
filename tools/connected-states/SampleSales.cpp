/*
 * Reads the stored sales rows, groups them by day and scripts one gzipped, tab-separated report
 * per day on the fake.
 */
#include "SampleSales.h"

#include "SampleStore.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/UTCDays.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/GzipFixture.h"
#include "store/LumoStore.h"
#include "store/SalesRow.h"

#include <map>
#include <vector>

namespace lumo::sample {

namespace {

constexpr double day = 86'400;

// A report's lines in the columns the window reads; the day as Apple writes it, month first.
std::string reportText(const std::vector<SalesRow>& rows) {
    // The order of these twelve columns has to match the order in which the loop below appends its
    // fields.
    std::string text = "Provider\tSKU\tDeveloper\tUnits\tDeveloper Proceeds\tBegin Date\tCountry Code\t"
                       "Currency of Proceeds\tApple Identifier\tProduct Type Identifier\tParent Identifier\t"
                       "Version\n";
    for (const SalesRow& row : rows) {
        // Cuts the date by position, so it must be year-month-day with two-digit parts:
        // "2024-03-05" becomes "03/05/2024".
        const std::string us =
            row.date.substr(5, 2) + "/" + row.date.substr(8, 2) + "/" + row.date.substr(0, 4);
        // A missing parent or version leaves an empty field, which keeps the columns in place.
        text += "APPLE\t" + row.sku + "\tChess Clock Studio\t" + std::to_string(row.units) + "\t" +
                NumberText::decimal(row.proceeds) + "\t" + us + "\t" + row.country + "\t" + row.currency + "\t" +
                row.appleID + "\t" + row.productType + "\t" + row.parent.value_or("") + "\t" +
                row.version.value_or("") + "\n";
    }
    return text;
}

} // namespace

void SampleSales::serve(testing::FakeAppStoreConnect& api, const std::string& databasePath) {
    const double now = SystemClock::shared().now();
    std::map<std::string, std::vector<SalesRow>> days;
    {
        // The block closes the store before the reports are built.
        LumoStore store(databasePath, SystemClock::shared());
        for (SalesRow& row :
             store.salesRows(vendorNumber, UTCDays::format(now - 91 * day), UTCDays::format(now)))
            days[row.date].push_back(std::move(row));
    }
    // A day without rows never enters the map, so no report is scripted for it.
    for (const auto& [date, rows] : days)
        api.salesReport(vendorNumber, date, {200, {}, testing::gzipped(reportText(rows))});
}

} // namespace lumo::sample
