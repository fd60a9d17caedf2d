#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumo {

// A program started by argument vector, never through a shell, in a process group of its own so
// that it and everything it starts can be ended together. Nothing is inherited by accident: the
// environment, the working folder and the three standard descriptors are the caller's choice, and
// every other descriptor is closed in the child. The group is killed and the child reaped when the
// object goes while it still runs.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;   // the program's path first; never searched on PATH
        std::vector<std::string> environment; // "NAME=value" entries, the child's whole environment
        std::string workingFolder;            // empty: this process's own
        // Descriptors the child gets as its standard input, output and error; -1 gives /dev/null.
        int input = -1;
        int output = -1;
        int error = -1;
        // Sent to the child when this process ends, however it ends (a SIGKILL included), so a child
        // that must not outlive it learns of it.
        std::optional<int> parentDeathSignal;
    };

    // How the child ended.
    struct Ending {
        std::optional<int> exitCode; // when it exited
        std::optional<int> signal;   // when a signal ended it
        bool succeeded() const { return exitCode == 0; }
    };

    // Throws std::system_error with the start's errno (ENOENT for a missing program) when the
    // program can't be started, std::invalid_argument without arguments.
    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // This process's environment, for callers that mean to pass it on.
    static std::vector<std::string> inheritedEnvironment();

    pid_t id() const { return pid_; }
    // How the child ended, if it has, without waiting and without reaping it: until `wait` or `end`
    // reaps it, its id stays taken, so its group can still be signalled.
    std::optional<Ending> peek();
    // Waits for the child to end, at most the given seconds (none: no limit; 0 never blocks) and no
    // longer than until a stop is requested, and reaps it. None when it still runs.
    std::optional<Ending> wait(std::optional<double> seconds, std::stop_token stop = {});
    // Sends the signal to every process of the child's group; nothing once the child is reaped.
    void signalGroup(int signal);
    // Ends the whole group: SIGTERM, up to `grace` seconds for the child to go, then SIGKILL.
    Ending end(double grace = 5);

private:
    // Whether the child ends within the time, left unreaped; false on a stop request.
    bool endsWithin(std::optional<double> seconds, std::stop_token stop);
    Ending reap();

    pid_t pid_ = -1;
    int handle_ = -1; // a pidfd of the child, readable once it has ended; -1 where refused
    std::optional<Ending> ending_;
};

} // namespace lumo
