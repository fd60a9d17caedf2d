#include "base/Gzip.h"
#include "base/LumoError.h"
#include "fakes/GzipFixture.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::gzipMembers;
using lumo::testing::gzipped;

namespace gzip_tests {

std::string failureOf(const std::string& bytes, std::size_t cap = 1 << 20) {
    try {
        gunzip(bytes, cap, "The test file");
    } catch (const LumoError& error) {
        EXPECT_EQ(error.kind(), LumoError::Kind::badData);
        return error.message();
    }
    return "(no failure)";
}


TEST(Gzip, InflatesEveryMemberInOrderAndLeavesOtherBytesAlone) {
    EXPECT_EQ(gunzip(gzipMembers({"Date\tUnits\n", "a\t1\n", "b\t2\n"}), 1 << 20, "f"),
              "Date\tUnits\na\t1\nb\t2\n");
    EXPECT_EQ(gunzip(gzipped(""), 1 << 20, "f"), "") << "an empty member is empty content, not absent";
    EXPECT_EQ(gunzip(gzipped("x") + std::string(8, '\0'), 1 << 20, "f"), "x")
        << "zero padding after the last member";
    EXPECT_EQ(gunzip("Date\tUnits\n", 1 << 20, "f"), std::nullopt) << "plain text is not gzip";
    EXPECT_EQ(gunzip("", 1 << 20, "f"), std::nullopt);
}

TEST(Gzip, DamagedShortOrOversizedDataThrowsNamingTheFile) {
    const std::string good = gzipMembers({"first member\n", "second member\n"});
    std::string badCRC = good;
    badCRC[badCRC.size() - 6] ^= 0x55; // the last member's CRC-32
    std::string badLength = good;
    badLength[badLength.size() - 2] ^= 0x01; // the last member's length
    std::string badData = gzipped(std::string(200, 'a'));
    badData[12] ^= 0x7f;

    EXPECT_EQ(failureOf(badCRC).rfind("The test file is damaged", 0), 0u) << failureOf(badCRC);
    EXPECT_EQ(failureOf(badLength).rfind("The test file is damaged", 0), 0u);
    EXPECT_NE(failureOf(badData), "(no failure)");
    EXPECT_EQ(failureOf(good.substr(0, good.size() - 3)),
              "The test file is cut short, so nothing of it was stored. Try again later.");
    EXPECT_EQ(failureOf(good + "trailing text"),
              "The test file has data after its gzip content, so nothing of it was stored. Try again later.");
    EXPECT_EQ(
        failureOf(gzipped(std::string(100'000, 'z')), 50'000),
        "The test file inflates to more than 50000 bytes, so nothing of it was stored. Try again later.");
    EXPECT_EQ(gunzip(gzipped(std::string(50'000, 'z')), 50'000, "f")->size(), 50'000u)
        << "exactly the cap is fine";
}

} // namespace gzip_tests
