// A diagnostic line never waits for standard error: a pipe nobody reads would otherwise stop the
// thread that writes it, and with it the work and the ending.
#include "base/ErrorLine.h"
#include "fakes/Pipe.h"

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace lumo::testing {
namespace {

// Standard error pointed at a pipe for the test's length, then given back.
class StandardErrorToPipe {
public:
    explicit StandardErrorToPipe(int pipe) : saved_(::dup(STDERR_FILENO)) { ::dup2(pipe, STDERR_FILENO); }
    ~StandardErrorToPipe() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StandardErrorToPipe(const StandardErrorToPipe&) = delete;
    StandardErrorToPipe& operator=(const StandardErrorToPipe&) = delete;

private:
    int saved_;
};

// Fills the pipe until it takes nothing more.
void fill(int pipe) {
    const int flags = ::fcntl(pipe, F_GETFL);
    ::fcntl(pipe, F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, 'x');
    while (::write(pipe, chunk.data(), chunk.size()) > 0) {
    }
    ::fcntl(pipe, F_SETFL, flags);
}

TEST(ErrorLine, ALineStandardErrorCantTakeIsDroppedAndTheNextOneLeavesWhole) {
    Pipe errors;
    ASSERT_GE(::fcntl(errors.write, F_SETPIPE_SZ, 4096), 0);
    fill(errors.write);
    std::future<void> written;
    {
        const StandardErrorToPipe redirected(errors.write);
        written = std::async(std::launch::async, [] {
            for (int line = 0; line < 100; ++line)
                writeErrorLine("Lumo: network problem with http://127.0.0.1:9: Couldn't connect to server");
        });
        const bool returned = written.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        // A write that blocks is let go before the test ends, so the test itself can't hang.
        if (!returned) {
            const int flags = ::fcntl(errors.read, F_GETFL);
            ::fcntl(errors.read, F_SETFL, flags | O_NONBLOCK);
            char drained[65536];
            while (written.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                if (::read(errors.read, drained, sizeof drained) <= 0) std::this_thread::yield();
        }
        ASSERT_TRUE(returned) << "a line waited for a full pipe";
        // Once the pipe has room again a line goes out whole, cut to what one write takes.
        char drained[8192];
        ASSERT_EQ(::read(errors.read, drained, sizeof drained), 4096);
        writeErrorLine(std::string(2 * longestErrorLine, 'y'));
    }
    errors.closeWrite();
    EXPECT_EQ(errors.drain(), std::string(longestErrorLine - 1, 'y') + "\n");
}

} // namespace
} // namespace lumo::testing
