#include "mcp/ServerEnvironment.h"

#include <cstdlib>

namespace lumo {

ServerEnvironment ServerEnvironment::process() {
    return ServerEnvironment([](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    });
}

ServerEnvironment ServerEnvironment::fixed(std::map<std::string, std::string> values) {
    return ServerEnvironment(
        [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
            const auto found = values.find(name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        });
}

} // namespace lumo
