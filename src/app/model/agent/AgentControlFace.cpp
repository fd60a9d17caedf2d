/*
 * Reduces the agent runner's state to what one app's panel shows, leaving the runner unchanged.
 */
#include "app/model/agent/AgentControlFace.h"

namespace lumo {

AgentControlFace AgentControlFace::of(const Runner& runner, const std::string& panelAppID) {
    AgentControlFace face;
    face.busy = runner.running;
    face.runTitle = "Run with " + providerTitle(runner.provider);
    // A runner without an app id matches no panel.
    const bool forThisApp = runner.appID && *runner.appID == panelAppID;
    if (runner.running || forThisApp) face.status = runner.status;
    if (forThisApp && !runner.result.empty()) face.result = runner.result;
    return face;
}

} // namespace lumo
