#include "app/model/runtime/ReadOrEmpty.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace lumo::testing {
namespace {

// A read that fails reads as nothing, but a damaged store: shown empty, it would look like one
// with nothing in it.
TEST(ReadOrEmpty, ReadsFailuresAsNothingButLetsTheStoresDamagePass) {
    const auto failing = [](std::exception_ptr error) {
        return [error]() -> std::vector<int> { std::rethrow_exception(error); };
    };
    EXPECT_TRUE(
        readOrEmpty<std::vector<int>>(failing(std::make_exception_ptr(std::runtime_error("gone")))).empty());
    EXPECT_TRUE(
        readOrEmpty<std::vector<int>>(failing(StoreError::of(SQLITE_BUSY, 0, "/s/Lumo.sqlite", ""))).empty());
    for (const int code : {SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_CORRUPT_INDEX})
        try {
            readOrEmpty<std::vector<int>>(failing(StoreError::of(code, 0, "/s/Lumo.sqlite", "")));
            ADD_FAILURE() << "damage " << code << " read as nothing";
        } catch (const StoreError& error) {
            EXPECT_TRUE(error.damage());
            EXPECT_EQ(error.description(), StoreError::damaged("/s/Lumo.sqlite").description());
        }
    EXPECT_EQ(readOrEmpty<std::vector<int>>([] { return std::vector<int>{1, 2}; }), (std::vector<int>{1, 2}));
}

} // namespace
} // namespace lumo::testing
