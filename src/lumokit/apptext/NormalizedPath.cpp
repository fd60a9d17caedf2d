/*
 * Builds the path in stages, each working on the result of the last, and falls back to that
 * earlier result when the file system reports an error.
 */
#include "apptext/NormalizedPath.h"

#include "base/AppFolders.h"

#include <filesystem>
#include <system_error>

namespace lumo {

std::string normalizedPath(std::string_view path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(AppFolders::expandingTilde(path)), error);
    if (error) absolute = fs::path(AppFolders::expandingTilde(path));
    absolute = absolute.lexically_normal();
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) resolved = absolute;
    std::string text = resolved.string();
    // "/a/b/" becomes "/a/b", while the root "/" keeps its slash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace lumo
