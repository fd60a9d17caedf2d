#include "app/model/runtime/LowPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace lumo {

namespace {

// Below the GUI thread's, yet high enough that work the member waits for still moves on a busy machine.
constexpr int backgroundNiceness = 10;

} // namespace

void lowerThisThreadsPriority() {
    // On Linux the niceness belongs to the thread; failing to lower it only costs smoothness.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNiceness);
}

} // namespace lumo
