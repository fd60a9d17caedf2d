#pragma once

#include "apptext/AppTextHints.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// A Markdown brief for a coding agent working in the app's repository: the texts the source scan
// found that Xcode's export doesn't extract, where they are, how to make them extractable without
// translating anything, and the texts the owner keeps in English.
struct CodeFixBrief {
    CodeFixBrief() = delete;

    // None when nothing was scanned or every example is kept in English.
    static std::optional<std::string> text(const std::string& appName, const std::string& projectPath,
                                           const std::vector<AppTextHints::Example>& examples, bool scanned,
                                           const std::set<std::string>& accepted);
};

} // namespace lumo
