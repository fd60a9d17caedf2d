#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace lumo {

// The environment variables the server reads, behind one lookup so that tests can hand it a fixed
// set instead of the process's own.
class ServerEnvironment {
public:
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

    explicit ServerEnvironment(Lookup lookup) : lookup_(std::move(lookup)) {}
    static ServerEnvironment process();
    static ServerEnvironment fixed(std::map<std::string, std::string> values);

    // The variable's value; an empty value is still a value.
    std::optional<std::string> value(const std::string& name) const { return lookup_(name); }

private:
    Lookup lookup_;
};

} // namespace lumo
