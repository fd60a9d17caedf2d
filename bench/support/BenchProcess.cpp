/*
 * Runs a child program and collects what it prints through a pipe, and supplies the clock reading
 * and environment list a caller can use around such a run. The child gets exactly the environment
 * passed in, so a caller wanting to add a variable starts from currentEnvironment and appends to
 * it.
 */
#include "support/BenchProcess.h"

#include <ctime>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumo::bench {

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);
    return variables;
}

std::string outputOf(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment) {
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // Both arrays must end in a null pointer. They borrow the strings' storage, which outlives the
    // spawn call.
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& variable : environment)
        env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to close, or the read loop below would never see the end of the
    // output.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("could not start " + program);
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // Drains the pipe before waiting: a child blocked on a full pipe would never exit.
    while ((got = read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

} // namespace lumo::bench
