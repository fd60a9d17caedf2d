#pragma once

#include "app/model/agent/AgentProvider.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct AgentActivity;

// Reading what an agent pass left behind: its answer, whether it asks the other program to take
// over, and whether it really worked through this program's tools.
struct AgentAnswer {
    AgentAnswer() = delete;

    // At most this many bytes are read from the end of an answer or diagnostics file, so a
    // talkative agent cannot flood the window.
    static constexpr std::size_t tailBytes = 8192;

    // The file's last `tailBytes` bytes as repaired UTF-8, trimmed; empty when it can't be read.
    // A link is not followed.
    static std::string readTail(const std::string& path);
    // The last `count` characters (all of them when there are fewer).
    static std::string lastCharacters(std::string_view text, std::size_t count);

    struct Handoff {
        bool asked = false;
        std::string body; // the output without the marker line, trimmed
    };
    // The writer hands over with a last line of exactly "HANDOFF_REVIEW", the reviewer with
    // "HANDOFF_WRITE"; any other last line is no hand-off and keeps the whole output.
    static Handoff handoff(const std::string& output, bool writer);

    // Some row newer than `afterID` is a successful call logged under the program's agent name.
    static bool passWorked(const std::vector<AgentActivity>& rows, int64_t afterID, AgentProvider provider);

    // The failure text of a pass that exited with `status` or left no answer: the answer's last
    // 1000 characters, else the diagnostics'.
    static std::string exitFailure(AgentProvider provider, int status, const std::string& answer,
                                   const std::string& diagnostics);
    // The failure text of a pass without a successful call, quoting the output's start.
    static std::string noCallsFailure(const std::string& appName, const std::string& output);
};

} // namespace lumo
