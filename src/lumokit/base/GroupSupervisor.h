#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace lumo {

// The small supervisor a program that must not outlive this process runs under: this program
// started again with `modeArgument` first. It leads the program's process group, so signals to the
// group reach it, and ends as the program does, with its exit status. Should the process that
// started it end first, however it ends (a SIGKILL included), it ends the whole group itself:
// SIGTERM, then SIGKILL to what is left after the grace, or at once when nothing is left. Only the
// parent-death signal the starter asks for (SIGHUP) tells it so, so it is started with that signal.
// Should the supervisor itself be killed, the program is killed with it (its own parent-death
// signal); what the program leaves is ended by the window's next start (see the agent runner).
struct GroupSupervisor {
    GroupSupervisor() = delete;

    static constexpr std::string_view modeArgument = "--supervise-group";
    static constexpr int parentDeathSignal = 1; // SIGHUP

    // The argument vector that runs `program` (its path first) under the supervisor at `supervisor`,
    // for the process `parent`, with `grace` seconds between the group's SIGTERM and its SIGKILL.
    static std::vector<std::string> arguments(const std::string& supervisor, pid_t parent, double grace,
                                              const std::vector<std::string>& program);
    // Whether this process was started as a supervisor.
    static bool asked(int argc, char** argv);
    // Supervises as the arguments say; never returns. A program that can't be started ends it with
    // status 127 and a line on standard error.
    [[noreturn]] static void run(int argc, char** argv);
};

} // namespace lumo
