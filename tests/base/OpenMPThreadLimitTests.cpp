#include "base/OpenMPThreadLimit.h"
#include "fakes/ScopedEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>

using lumo::testing::ScopedEnvironment;

TEST(OpenMPThreadLimit, HoldsTeamsToOneThreadAndKeepsTheUsersOwnLimit) {
    const struct {
        std::optional<std::string> chosen;
        std::string expected;
    } cases[] = {{std::nullopt, "1"}, {"4", "4"}};
    for (const auto& [chosen, expected] : cases) {
        const ScopedEnvironment limit("OMP_THREAD_LIMIT", chosen);
        lumo::limitOpenMPThreads();
        const char* value = std::getenv("OMP_THREAD_LIMIT");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value, expected) << chosen.value_or("unset");
    }
}
