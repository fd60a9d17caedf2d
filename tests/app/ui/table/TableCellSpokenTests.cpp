// A cell its table's own delegate paints can still say what it shows to a screen reader.
#include "app/ui/table/TableCell.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

TEST(TableCellSpoken, ASpokenTextStandsForWhatTheDelegatePaints) {
    TableCell painted = TableCell::plain({});
    EXPECT_EQ(painted.spokenText(), "");
    painted.spoken = QStringLiteral("Germany, set by you");
    EXPECT_EQ(painted.spokenText(), "Germany, set by you");

    TableCell shown = TableCell::plain(QStringLiteral("$1.99"));
    EXPECT_EQ(shown.spokenText(), "$1.99") << "without one, the cell's own text";
    TableCell mark = TableCell::symbol(QStringLiteral("minus"), ColorToken::secondaryText);
    mark.toolTip = QStringLiteral("Doesn't use the word");
    EXPECT_EQ(mark.spokenText(), "Doesn't use the word");
}

} // namespace
} // namespace lumo::testing
