#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

namespace lumo::testing {

// Whether the process is gone (or only waits to be reaped), given a second after its kill was sent.
inline bool processEnded(pid_t pid) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        const auto state = line.find(") ");
        if (state != std::string::npos && line[state + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the kill is already sent
    }
    return false;
}

} // namespace lumo::testing
