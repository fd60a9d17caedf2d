/*
 * Checks that a project lock is a file named after the project's path, held from acquire until the
 * ProjectLock is destroyed. The fixture points the cache folder into a temporary one, and a second
 * descriptor probes whether the lock is taken.
 */
#include "apptext/NormalizedPath.h"
#include "apptext/ProjectLock.h"
#include "base/LumoError.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using lumo::ProjectLock;
namespace fs = std::filesystem;

namespace {

class ProjectLocking : public ::testing::Test {
protected:
    // Whether another holder could take the lock file right now.
    static bool isFree(const std::string& lockFile) {
        const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
        const bool free = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (descriptor >= 0) ::close(descriptor);
        return free;
    }

    lumo::testing::TempFolder temp;
    // Must stay below temp, because members are initialized in order of declaration and this one
    // uses its path.
    lumo::testing::ScopedEnvironment cache{"XDG_CACHE_HOME", temp.file("cache")};
};

} // namespace

TEST_F(ProjectLocking, NamesTheLockFileAfterThePath) {
    EXPECT_EQ(ProjectLock::fileName("/a/App.xcodeproj"), "7935e0bea769cda1.lock");
    EXPECT_EQ(ProjectLock::fileName(""), "1505.lock"); // 5381 without leading zeros
    EXPECT_EQ(ProjectLock::folder(), temp.file("cache") + "/Vantor Lumo 2/locks");
}

TEST_F(ProjectLocking, HoldsTheProjectUntilReleased) {
    const std::string lockFile = ProjectLock::folder() + "/" + ProjectLock::fileName("/a/App.xcodeproj");
    {
        ProjectLock held("/a/App.xcodeproj");
        EXPECT_TRUE(isFree(lockFile)); // opened, not yet locked
        held.acquire();
        EXPECT_FALSE(isFree(lockFile));
    }
    EXPECT_TRUE(isFree(lockFile));
    struct stat status {};
    ASSERT_EQ(::stat(lockFile.c_str(), &status), 0); // the file stays, empty and private
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(::stat(ProjectLock::folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ProjectLocking, SharesOneLockBetweenALinkAndItsProject) {
    fs::create_directories(temp.file("real/App.xcodeproj"));
    fs::create_directory_symlink(temp.file("real"), temp.file("link"));
    // Lock files are named after the path, so equal normalized paths mean one shared lock.
    EXPECT_EQ(lumo::normalizedPath(temp.file("link/./App.xcodeproj")),
              lumo::normalizedPath(temp.file("real/../real/App.xcodeproj")));
}

TEST_F(ProjectLocking, SaysWhenTheLockCannotBeCreated) {
    // A folder where the lock file belongs can't be opened for writing, so the constructor fails
    // before acquire is reached.
    fs::create_directories(ProjectLock::folder() + "/" + ProjectLock::fileName("/b/App.xcodeproj"));
    try {
        ProjectLock lock("/b/App.xcodeproj");
        FAIL() << "made a lock over a folder";
    } catch (const lumo::LumoError& error) {
        EXPECT_EQ(error.message(), "Couldn't create a lock for /b/App.xcodeproj.");
    }
}
