#include "base/OpenMPThreadLimit.h"

#include <cstdlib>

namespace lumo {

void limitOpenMPThreads() {
    ::setenv("OMP_THREAD_LIMIT", "1", 0);
}

} // namespace lumo
