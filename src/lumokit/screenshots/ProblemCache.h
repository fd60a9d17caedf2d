#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The upload check's answers for the life of the process, by file version: one shared instance,
// never written to disk, entries never removed. Safe from any thread.
class ProblemCache {
public:
    static ProblemCache& shared();

    std::optional<std::vector<std::string>> find(const std::string& key) const;
    // Replaces any answer stored meanwhile.
    void keep(const std::string& key, std::vector<std::string> problems);

private:
    mutable std::mutex lock_;
    std::map<std::string, std::vector<std::string>> store_;
};

} // namespace lumo
