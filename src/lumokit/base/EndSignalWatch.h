#pragma once

#include <stop_token>
#include <thread>

namespace lumo {

// Requests a stop on the first of EndSignals' signals, from a thread of its own: work blocked
// anywhere (a call waiting on the network, a reply nobody reads, a full queue) hears of it, not
// only a reader that looks at the signals' pipe between lines.
class EndSignalWatch {
public:
    // Installs EndSignals' handlers; without their pipe the token is never stopped.
    EndSignalWatch();
    ~EndSignalWatch();
    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    std::stop_token token() const { return ending_.get_token(); }

private:
    std::stop_source ending_;
    int wake_ = -1; // written when the watch goes
    std::thread watching_;
};

} // namespace lumo
