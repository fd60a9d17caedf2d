/*
 * Runs the real scheme handler as a child process and checks that it passes a sign-in link to a
 * listener over a socket in the runtime folder. The exit code tells whether someone was waiting.
 */
#include "fakes/TempFolder.h"
#include "platform/SocketSignInCallbackListener.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

// Runs the desktop's scheme handler as the desktop would, with this runtime folder.
int runHandler(const std::string& runtimeFolder, const std::string& url) {
    std::string program = LUMO_CALLBACK_HANDLER;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::string runtime = "XDG_RUNTIME_DIR=" + runtimeFolder;
    // The child gets this environment and nothing else, so it can't find the runtime folder of the
    // real session.
    char* environment[] = {runtime.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // A handler killed by a signal gives -1, which keeps a crash apart from its own exit code 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(SignInCallbackHandler, HandsTheLinkToTheWaitingSignInOnly) {
    lumo::testing::TempFolder folder;
    EXPECT_EQ(runHandler(folder.path().string(), "vantor-lumo://auth?code=C&state=S"), 1);

    lumo::SocketSignInCallbackListener listener((folder.path() / "vantor-lumo" / "sign-in.sock").string());
    // The listener exists before the handler starts, and waitForCallback blocks this thread, so
    // the handler needs another one.
    auto handler = std::async(std::launch::async, [&] {
        return runHandler(folder.path().string(), "vantor-lumo://auth?code=C&state=S");
    });
    EXPECT_EQ(listener.waitForCallback("vantor-lumo", {}), "vantor-lumo://auth?code=C&state=S");
    EXPECT_EQ(handler.get(), 0);
    // One callback per sign-in: the wait does not even begin again.
    EXPECT_FALSE(listener.waitForCallback("vantor-lumo", {}));
}
