#pragma once

#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace lumo::testing {

// One run of the real program over pipes: the whole input written, both outputs read to their end.
struct ServerRun {
    std::string output;
    std::string errors;
    int exitStatus = -1; // -1 when the process ended by a signal
    int signal = 0;
};

// Runs the program with exactly these environment variables (plus a pinned time zone and locale),
// feeding `input` and closing it. With `closeOutputEarly` the program's standard output is closed
// before it writes, as when a client goes away.
inline ServerRun runServer(const std::vector<std::string>& arguments,
                           std::map<std::string, std::string> environment, const std::string& input,
                           bool closeOutputEarly = false) {
    environment.emplace("TZ", "UTC");
    environment.emplace("LC_ALL", "C.UTF-8");
    environment.emplace("LANG", "C.UTF-8");
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argumentTexts = {LUMO_BINARY};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : environment)
        environmentTexts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, LUMO_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) throw std::runtime_error("spawn failed");
    if (closeOutputEarly) {
        close(out[0]);
        out[0] = -1;
    }
    // Writing while reading, so that neither side's pipe buffer can block the other.
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    ServerRun run;
    size_t written = 0;
    int inFD = in[1];
    if (input.empty()) {
        close(inFD);
        inFD = -1;
    }
    char buffer[65536];
    while (inFD >= 0 || out[0] >= 0 || err[0] >= 0) {
        pollfd fds[3] = {{inFD, POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) continue;
        if (inFD >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n =
                write(inFD, input.data() + written, std::min<size_t>(input.size() - written, 65536));
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 || written == input.size()) {
                close(inFD);
                inFD = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            int& fd = i == 1 ? out[0] : err[0];
            if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 1 ? run.output : run.errors).append(buffer, static_cast<size_t>(n));
            else {
                close(fd);
                fd = -1;
            }
        }
    }
    ::signal(SIGPIPE, previous);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

} // namespace lumo::testing
