#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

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

// Whether the process catches the signal (has a handler for it), from its status in /proc.
inline bool catchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
}

// One living process of a group, from /proc.
struct GroupMember {
    pid_t id = 0;
    pid_t parent = 0;
};

// The group's processes that are still alive (zombies waiting for a parent count as gone).
inline std::vector<GroupMember> groupMembers(pid_t group) {
    std::vector<GroupMember> members;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        char state = 0;
        long parent = 0, processGroup = 0;
        fields >> state >> parent >> processGroup;
        if (processGroup == group && state != 'Z')
            members.push_back({static_cast<pid_t>(std::stol(entry.path().filename().string())),
                               static_cast<pid_t>(parent)});
    }
    return members;
}

// Whether a process of the group is still alive.
inline bool groupAlive(pid_t group) {
    return !groupMembers(group).empty();
}

} // namespace lumo::testing
