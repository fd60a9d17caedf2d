/*
 * Takes the larger of the rounded load and the drawings under way, since the load average lags
 * behind drawings that have just begun.
 */
#include "FreeCores.h"

#include "SurfaceMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace lumo {

int freeCores() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double load = 0;
    if (getloadavg(&load, 1) != 1) load = 0;
    const int busy = std::max(static_cast<int>(std::lround(load)), SurfaceMemory::drawingsUnderWay());
    // The 1 is the caller's own core: 8 cores with 3 busy give 6.
    return std::clamp(1 + cores - busy, 1, cores);
}

} // namespace lumo
