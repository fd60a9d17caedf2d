#include "fakes/ManualClock.h"

namespace lumo::testing {

void RecordingSleeper::sleep(double seconds, std::stop_token stop) {
    std::lock_guard lock(mutex_);
    waits_.push_back(seconds);
    if (clock_ != nullptr && !stop.stop_requested() && seconds > 0) clock_->advance(seconds);
}

std::vector<double> RecordingSleeper::waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
}

} // namespace lumo::testing
