#include "base/SessionBus.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumo::testing {
namespace {

// A listening socket at `path`, as a running bus leaves in the runtime folder.
int socketAt(const std::string& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return descriptor;
}

TEST(SessionBus, IsPresentOnlyWhereNamedOrAtItsUsualPlace) {
    TempFolder withBus;
    TempFolder withoutBus;
    TempFolder withFile;
    const int bus = socketAt(withBus.file("bus"));
    std::ofstream(withFile.file("bus")) << "not a socket";
    struct Case {
        std::optional<std::string> address;
        std::optional<std::string> runtime;
        bool present;
    };
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", std::nullopt, true},
        {std::nullopt, withBus.path().string(), true},
        {std::nullopt, std::nullopt, false},
        {std::nullopt, withoutBus.path().string(), false},
        {std::nullopt, withFile.path().string(), false},
        {"", withoutBus.path().string(), false},
        {SessionBus::none, withBus.path().string(), false},
    };
    // The scripts that start the window (the demo) decide by the same rule.
    const std::string script =
        std::string("bash -c '. \"") + LUMO_SOURCE_DIR + "/scripts/session-bus\" && session_bus_present'";
    for (const Case& each : cases) {
        ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", each.address);
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", each.runtime);
        const std::string named = each.address.value_or("(unset)") + " " + each.runtime.value_or("(unset)");
        EXPECT_EQ(SessionBus::present(), each.present) << named;
        EXPECT_EQ(std::system(script.c_str()) == 0, each.present) << "the scripts' rule, " << named;
    }
    ::close(bus);
}

TEST(SessionBus, NamesNoBusWhereNoneIsThereAndKeepsOneThatIs) {
    TempFolder empty;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty.path().string());
    {
        ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        SessionBus::disableWhereAbsent();
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), SessionBus::none);
    }
    ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    SessionBus::disableWhereAbsent();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
}

} // namespace
} // namespace lumo::testing
