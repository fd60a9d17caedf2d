/*
 * Stores and looks up problem lists by key in one mutex-guarded map; a stored empty list is a hit,
 * unlike the nullopt of an unknown key.
 */
#include "screenshots/ProblemCache.h"

namespace lumo {

ProblemCache& ProblemCache::shared() {
    static ProblemCache cache;
    return cache;
}

std::optional<std::vector<std::string>> ProblemCache::find(const std::string& key) const {
    std::lock_guard guard(lock_);
    const auto found = store_.find(key);
    if (found == store_.end()) return std::nullopt;
    return found->second;
}

void ProblemCache::keep(const std::string& key, std::vector<std::string> problems) {
    std::lock_guard guard(lock_);
    store_[key] = std::move(problems);
}

} // namespace lumo
