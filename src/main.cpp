// The entry point: "--mcp" anywhere among the arguments runs the MCP server on standard input and
// output; otherwise "--help" and "--version" answer on standard output, and without them the window
// starts. Server mode links only the core library and never loads Qt: the window lives in a shared
// library that is loaded here only in window mode.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ServerMode.h"
#include "base/GroupSupervisor.h"
#include "base/HeapTuning.h"
#include "base/OpenMPThreadLimit.h"
#include "base/ProgramModule.h"

namespace {

constexpr const char* helpText =
    "Usage: vantor-lumo [--mcp | --help | --version]\n"
    "\n"
    "Without options, opens the Vantor Lumo window.\n"
    "  --mcp      runs the MCP server for an AI agent on standard input and output; the window\n"
    "             and the server share one database\n"
    "  --help     prints this text\n"
    "  --version  prints the version\n"
    "\n"
    "Environment:\n"
    "  LUMO_DB                the database (default: Vantor Lumo 2/Lumo.sqlite in $XDG_DATA_HOME,\n"
    "                         or in ~/.local/share)\n"
    "  LUMO_ASC_CONFIG        a JSON file with \"issuerID\", \"keyID\" and \"keyPath\" (an App Store\n"
    "                         Connect .p8 key), to reach App Store Connect without a Vantor sign-in\n"
    "  LUMO_VANTOR_URL        an https Vantor workspace address, used with LUMO_VANTOR_TOKEN\n"
    "  LUMO_VANTOR_TOKEN      a Vantor member token, in place of signing in\n"
    "  LUMO_VANTOR_ENV        the Vantor server: production or staging\n"
    "  LUMO_AGENT_NAME        the agent's name in the activity log (server)\n"
    "  LUMO_AGENT_FAMILY      the agent's AI company, such as anthropic or openai (server)\n"
    "  LUMO_AGENT_MODEL       the agent's model, which tells its company when no family is given\n"
    "  LUMO_RUN_APP           keeps the server's tools to the app of this id (server)\n"
    "  LUMO_PERFORMANCE_ONLY  1 allows only the tools that read how the listings perform (server)\n"
    "  LUMO_APPEARANCE        light or dark, in place of the desktop's (window)\n"
    "  LUMO_REDUCE_MOTION     1 for less motion, 0 for all of it, in place of the desktop's (window)\n";

enum class Mode { window, server, help, version };

// "--mcp" anywhere wins, so an agent's configuration always gets its server.
Mode chosenMode(int argc, char** argv) {
    Mode mode = Mode::window;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--mcp") return Mode::server;
        if (argument == "--help" || argument == "-h")
            mode = Mode::help;
        else if (argument == "--version" && mode == Mode::window)
            mode = Mode::version;
    }
    return mode;
}

int runWindow(int argc, char** argv) {
    const std::string library = lumo::executableFolder() + "/libvantor-lumo-window.so";
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fputs("The Vantor Lumo window is not part of this build; start the MCP server with "
                   "\"vantor-lumo --mcp\" (or \"make run ARGS=--mcp\").\n",
                   stdout);
        return 0;
    }
    using WindowMain = int (*)(int, char**);
    auto windowMain = reinterpret_cast<WindowMain>(dlsym(handle, "lumo_window_main"));
    if (windowMain == nullptr) {
        std::fprintf(stderr, "Vantor Lumo could not start its window: %s has no entry point.\n",
                     library.c_str());
        return 1;
    }
    return windowMain(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    // The window runs its agents under this program started again as their group's supervisor.
    if (lumo::GroupSupervisor::asked(argc, argv)) lumo::GroupSupervisor::run(argc, argv);
    lumo::limitOpenMPThreads();
    lumo::keepFreedMemoryForReuse();
    const Mode mode = chosenMode(argc, argv);
    if (mode == Mode::help || mode == Mode::version) {
        std::fputs(mode == Mode::help ? helpText : "Vantor Lumo " LUMO_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (mode == Mode::server) {
        const int status = lumo::runServerMode();
        // The server has closed the store and flushed its replies; the destructors of static
        // objects would only hand back memory that the system takes back anyway.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return runWindow(argc, argv);
}
