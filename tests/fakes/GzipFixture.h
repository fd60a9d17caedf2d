#pragma once

#include <string>
#include <vector>

namespace lumo::testing {

// The parts as gzip members, one after another, as report files may arrive.
std::string gzipMembers(const std::vector<std::string>& parts);
// One member.
inline std::string gzipped(const std::string& text) {
    return gzipMembers({text});
}

} // namespace lumo::testing
