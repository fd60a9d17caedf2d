#include "base/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lumo {

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

SystemClock& SystemClock::shared() {
    static SystemClock clock;
    return clock;
}

void SystemSleeper::sleep(double seconds, std::stop_token stop) {
    if (!(seconds > 0)) return;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, std::chrono::duration<double>(seconds), [] { return false; });
}

SystemSleeper& SystemSleeper::shared() {
    static SystemSleeper sleeper;
    return sleeper;
}

} // namespace lumo
