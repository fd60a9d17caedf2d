#include "base/TestRun.h"

#include <cstdlib>

namespace lumo {

bool TestRun::active() {
    return std::getenv(variable) != nullptr;
}

} // namespace lumo
