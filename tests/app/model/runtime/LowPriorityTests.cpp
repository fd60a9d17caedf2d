/*
 * Checks that work passed to atLowPriority, and a thread which that work starts, run at a higher
 * nice value than the caller, whose own value is the same afterwards.
 */
#include "app/model/runtime/LowPriority.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace lumo {
namespace {

// Linux keeps niceness per thread, so this asks by thread id; a higher number means a lower
// priority.
int threadNiceness() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(LowPriority, WorkAndTheThreadsItStartsRunBelowTheCaller) {
    const int caller = threadNiceness();
    int child = caller;
    const int work = atLowPriority([&] {
        std::thread([&] { child = threadNiceness(); }).join();
        return threadNiceness();
    });
    EXPECT_GT(work, caller);
    EXPECT_EQ(child, work);
    EXPECT_EQ(threadNiceness(), caller);
    EXPECT_THROW(atLowPriority([]() -> int { throw std::runtime_error("export failed"); }), std::runtime_error);
}

} // namespace
} // namespace lumo
