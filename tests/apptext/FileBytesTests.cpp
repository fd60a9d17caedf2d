#include "apptext/FileBytes.h"
#include "fakes/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace lumo {
namespace {

std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

// A server killed while it rendered an image leaves the image's temporary file behind; the next write
// of that image removes it, but never the file of a write still going.
TEST(AtomicFileWrites, AWriteRemovesWhatAKilledWriteLeftButNotAWriteInProgress) {
    testing::TempFolder temp;
    for (const char* name : {".06.png.lumo-a1B2c3", ".06.png.lumo-live00", ".06.png.lumo-notes", ".07.png.lumo-a1B2c3"})
        std::ofstream(temp.file(name)) << std::string(1000, 'x');
    const int live = ::open(temp.file(".06.png.lumo-live00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    writeFileAtomically(temp.file("06.png"), "png");
    EXPECT_EQ(names(temp.path()),
              (std::vector<std::string>{".06.png.lumo-live00", ".06.png.lumo-notes", ".07.png.lumo-a1B2c3", "06.png"}));
    std::ifstream written(temp.file("06.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "png");
    ::close(live);
}

// Another write's clean-up runs while this one is going: the live temporary file is locked, so it is
// never taken for a killed write's leftover.
TEST(AtomicFileWrites, ACleanUpDuringAWriteLeavesItsTemporaryFile) {
    testing::TempFolder temp;
    const std::string path = temp.file("big.png");
    const std::string bytes(32u << 20, 'p');
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> done = false;
        std::thread sweeper([&] {
            while (!done)
                removeDeadTemporaries(path);
        });
        EXPECT_NO_THROW(writeFileAtomically(path, bytes)) << "round " << round;
        done = true;
        sweeper.join();
        EXPECT_EQ(std::filesystem::file_size(path), bytes.size());
    }
}

} // namespace
} // namespace lumo
