#include "app/ui/impact/ImpactSpark.h"

#include <QAccessible>
#include <QStringList>
#include <QTest>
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
    EXPECT_EQ(read->text(QAccessible::Description), "Value: keywords in the top 10 that day; Avg: 3 before")
        << "what a value counts; one after day: no average line after";
    QStringList days;
    for (int i = 0; i < read->childCount(); ++i)
        days << read->child(i)->text(QAccessible::Name);
    EXPECT_EQ(days, (QStringList{"Day: 2025-03-01, Value: 2", "Day: 2025-03-08, Value: 4",
                                 "Day: 2025-03-15, Value: 5"}));
}

// The chart is one Tab stop: focused, it is on its newest day; the arrows, Home and End move over
// the days and stop at the ends, and the day heard focused is the one the keyboard is on.
TEST(ImpactSpark, TheKeysWalkItsDays) {
    ImpactSparkPoints spark;
    spark.points = {{2, ImpactSparkPoints::Kind::before, "2025-03-01"},
                    {4, ImpactSparkPoints::Kind::before, "2025-03-08"},
                    {5, ImpactSparkPoints::Kind::after, "2025-03-15"}};
    ImpactSpark chart(spark);
    chart.resize(200, 30);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    chart.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(chart.hasFocus());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&chart);
    const auto heard = [read] {
        QAccessibleInterface* day = read->focusChild();
        return day ? day->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(heard(), "Day: 2025-03-15, Value: 5");
    const std::pair<Qt::Key, const char*> moves[] = {{Qt::Key_Right, "Day: 2025-03-15, Value: 5"},
                                                     {Qt::Key_Left, "Day: 2025-03-08, Value: 4"},
                                                     {Qt::Key_Home, "Day: 2025-03-01, Value: 2"},
                                                     {Qt::Key_Left, "Day: 2025-03-01, Value: 2"},
                                                     {Qt::Key_End, "Day: 2025-03-15, Value: 5"}};
    for (const auto& [key, day] : moves) {
        QTest::keyClick(&chart, key);
        EXPECT_EQ(heard(), day) << key;
    }
}

} // namespace
} // namespace lumo::testing
