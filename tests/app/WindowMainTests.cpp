// The real program in window mode, started from the built binary.
#include "base/SmallFile.h"
#include "fakes/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace lumo::testing {
namespace {

// A pictured window has nobody to close a dialog: on a store it can't open it says why and ends.
TEST(WindowMain, APicturedWindowOnADamagedStoreEndsWithItsSentence) {
    TempFolder folder;
    std::ofstream(folder.file("Lumo.sqlite")) << std::string(4096, 'x');
    const std::string command = "env QT_QPA_PLATFORM=offscreen LUMO_UNDER_TEST=1 HOME='" + folder.file("") +
                                "' XDG_CONFIG_HOME='" + folder.file("config") + "' XDG_DATA_HOME='" +
                                folder.file("data") + "' XDG_CACHE_HOME='" + folder.file("cache") + "' LUMO_DB='" +
                                folder.file("Lumo.sqlite") + "' LUMO_SNAPSHOT='" + folder.file("shot.png") +
                                "' timeout -k 5 60 '" + LUMO_BINARY + "' >'" + folder.file("window.log") + "' 2>&1";
    const int status = std::system(command.c_str());
    const auto log = readSmallFile(folder.file("window.log")).value_or("");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 or 137 is the timeout: the program waited on a dialog\n" << log;
    EXPECT_NE(log.find(folder.file("Lumo.sqlite")), std::string::npos) << log;
}

} // namespace
} // namespace lumo::testing
