#include "base/TSV.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(TSV, LinesEndAtAnyLineBreakAndEmptyLinesDrop) {
    const std::string text = "a\nb\r\nc\rd\ve\ff\xc2\x85g\xe2\x80\xa8h\xe2\x80\xa9i\n\n\r\n";
    const std::vector<std::string_view> expected{"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    EXPECT_EQ(TSVTable::lines(text), expected);
    EXPECT_TRUE(TSVTable::lines("\n\r\n").empty());
}

TEST(TSV, ColumnsByTrimmedNameAndCellsTrimmed) {
    const TSVTable table(" Units \tSKU\t\tSKU\n 3 \t\tx\n");
    EXPECT_EQ(table.column("Units"), 0u);
    EXPECT_EQ(table.column("SKU"), 1u) << "the first of two";
    EXPECT_EQ(table.column("units"), std::nullopt) << "names are case-sensitive";
    EXPECT_TRUE(table.hasColumns({"Units", "SKU"}));
    EXPECT_FALSE(table.hasColumns({"Units", "Version"}));
    ASSERT_EQ(table.recordCount(), 1u);
    const auto cells = table.record(0);
    ASSERT_EQ(cells.size(), 3u) << "empty cells are kept";
    EXPECT_EQ(tsvField(0, cells), "3");
    EXPECT_EQ(tsvField(1, cells), "");
    EXPECT_EQ(tsvField(7, cells), "") << "past the end";
    EXPECT_EQ(tsvField(std::nullopt, cells), "");
}
