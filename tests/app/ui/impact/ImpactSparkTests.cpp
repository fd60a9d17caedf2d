#include "app/ui/impact/ImpactSpark.h"

#include <QAccessible>
#include <QStringList>
#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

// The ranks tile's sparkline is a chart of its days, each a point with its value, described by its
// averages rather than by every day in one breath.
TEST(ImpactSpark, IsReadDayByDayWithItsAverages) {
    ImpactSparkPoints spark;
    spark.points = {{2, ImpactSparkPoints::Kind::before, "2025-03-01"},
                    {4, ImpactSparkPoints::Kind::before, "2025-03-08"},
                    {5, ImpactSparkPoints::Kind::after, "2025-03-15"}};
    spark.liveIndex = 2;
    ImpactSpark chart(spark);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&chart);
    EXPECT_EQ(read->text(QAccessible::Name), "Daily values around the update");
    EXPECT_EQ(read->role(), QAccessible::Chart);
    EXPECT_EQ(read->text(QAccessible::Description), "Avg: 3 before")
        << "one after day: no average line after";
    QStringList days;
    for (int i = 0; i < read->childCount(); ++i)
        days << read->child(i)->text(QAccessible::Name);
    EXPECT_EQ(days, (QStringList{"Day: 2025-03-01, Value: 2", "Day: 2025-03-08, Value: 4",
                                 "Day: 2025-03-15, Value: 5"}));
}

} // namespace
} // namespace lumo::testing
