#include "platform/XdgBrowserOpener.h"

#include "base/ParsedURL.h"
#include "base/Text.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace lumo {

XdgBrowserOpener::XdgBrowserOpener(std::string program) : program_(std::move(program)) {}

bool XdgBrowserOpener::open(const std::string& url) {
    // Only web pages: the URL is an argument of another program, so nothing that could read as an
    // option or a local file gets through.
    const auto parsed = ParsedURL::parse(url);
    if (!parsed || !parsed->scheme || !parsed->hasHost()) return false;
    const std::string scheme = Text::lowercased(*parsed->scheme);
    if (scheme != "https" && !(scheme == "http" && parsed->isLoopback())) return false;

    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the child whenever it ends, without holding up the sign-in.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace lumo
