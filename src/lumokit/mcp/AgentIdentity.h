#pragma once

#include "mcp/ServerEnvironment.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

class LumoStore;

// Who the connected agent is: the name its calls are logged under and its AI company (family),
// which the review tools use to tell independent agents apart. The launcher's environment wins over
// what a client declares; the name is settled by the first "initialize" (or the first tool call,
// whichever comes first) and never changes after,
// and a family once stored for a name is never replaced by another, so one client cannot pose as
// agents of two companies.
class AgentIdentity {
public:
    explicit AgentIdentity(ServerEnvironment environment);

    // Applies the "initialize" request's params (its "clientInfo" name). Store failures are ignored.
    void initialize(const nlohmann::json& params, LumoStore& store);
    // Fixes the name as it stands: work already logged under it stays that agent's.
    void settleName() { nameSettled_ = true; }

    const std::string& name() const { return name_; }
    const std::optional<std::string>& family() const { return family_; }

    // Keeps letters, numbers, "-", "_", "." and spaces, cuts to 40 characters and trims spaces.
    static std::string filteredName(std::string_view raw);

private:
    std::optional<std::string> declaredFamily(bool launcherNames,
                                              const std::optional<std::string>& clientName) const;
    void bindFamily(const std::optional<std::string>& family, LumoStore& store);

    ServerEnvironment environment_;
    std::string name_ = "agent";
    std::optional<std::string> family_;
    bool nameSettled_ = false;
};

} // namespace lumo
