/*
 * Gathers what the agent runner needs from the current process into one `AgentPrograms`. The
 * environment is read first, because the home folder is looked up in that copy.
 */
#include "app/model/agent/AgentPrograms.h"

#include "app/model/agent/AgentCommand.h"
#include "app/model/runtime/ChildProcessStarter.h"

#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace lumo {

namespace {

// An empty HOME counts as missing; then the password database's entry for the user decides, and
// "/" is the last resort.
std::string userHome(const std::vector<std::string>& environment) {
    if (auto home = AgentCommand::environmentValue(environment, "HOME"); home && !home->empty()) return *home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

} // namespace

AgentPrograms AgentPrograms::production() {
    AgentPrograms programs;
    programs.starter = std::make_shared<ChildProcessStarter>();
    programs.environment = AgentCommand::processEnvironment();
    programs.home = userHome(programs.environment);
    // With an error code a missing temporary folder doesn't throw; "/tmp" takes its place.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    programs.temporaryFolder = error ? "/tmp" : temporary.string();
    programs.ownExecutable = AgentCommand::ownExecutable();
    programs.isExecutable = &AgentCommand::isExecutableFile;
    return programs;
}

} // namespace lumo
