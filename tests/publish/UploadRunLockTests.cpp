#include "fakes/TempFolder.h"
#include "publish/UploadRunLock.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace lumo {
namespace {

// A second window that opens the same store through a symbolic link must see a run the first one
// holds, or it would call that run cut off.
TEST(UploadRunLock, IsTheSameForEveryPathThatLeadsToTheDatabase) {
    testing::TempFolder temp;
    std::filesystem::create_directories(temp.file("real"));
    const auto database = temp.file("real/Lumo.sqlite");
    std::ofstream(database) << "";
    std::filesystem::create_symlink(database, temp.file("Lumo-link.sqlite"));
    std::filesystem::create_directory_symlink(temp.file("real"), temp.file("folder-link"));
    const std::vector<std::string> paths = {temp.file("Lumo-link.sqlite"), temp.file("folder-link/Lumo.sqlite"),
                                            temp.file("real/../real/Lumo.sqlite")};

    EXPECT_FALSE(UploadRunLock::isHeld(database, "a"));
    {
        const UploadRunLock run(database, "a");
        for (const auto& path : paths) {
            EXPECT_EQ(UploadRunLock::file(path, "a"), UploadRunLock::file(database, "a")) << path;
            EXPECT_TRUE(UploadRunLock::isHeld(path, "a")) << path;
        }
        EXPECT_FALSE(UploadRunLock::isHeld(paths[0], "b"));
    }
    EXPECT_FALSE(UploadRunLock::isHeld(paths[0], "a"));
}

} // namespace
} // namespace lumo
