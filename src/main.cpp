// The entry point: "--mcp" anywhere among the arguments runs the MCP server on standard input and
// output; otherwise the window starts. Server mode links only the core library and never loads Qt:
// the window lives in a shared library that is loaded here only in window mode.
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

bool wantsServer(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::string_view(argv[i]) == "--mcp") return true;
    return false;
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
    if (wantsServer(argc, argv)) {
        const int status = lumo::runServerMode();
        // The server has closed the store and flushed its replies; the destructors of static
        // objects would only hand back memory that the system takes back anyway.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return runWindow(argc, argv);
}
