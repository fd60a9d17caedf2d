/*
 * Finds an Xcode project by bundle identifier or through a workspace, lists its source files and
 * reads a few facts from it. The project search recurses through folders and keeps the best match
 * so far in one BestProject; the source listing is a separate iterative walk with its own bounds,
 * and both leave out skippedFolders. Facts come from text searches in the project file, which is
 * not parsed as a whole. The fingerprint hashes what the source listing returns and depends on its
 * sorted order.
 */
#include "apptext/ProjectFinder.h"

#include "apptext/FileBytes.h"
#include "apptext/NormalizedPath.h"
#include "base/Hashing.h"
#include "base/Regex.h"
#include "base/Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lumo {

namespace fs = std::filesystem;

namespace {

// Project files are a few megabytes at most; anything far larger is no project file.
constexpr std::size_t projectFileLimit = std::size_t{64} << 20;

// Applies the limit of 64 MiB to project and workspace files. The fingerprint doesn't come through
// here: it reads its files in chunks.
std::optional<std::string> readProjectText(const std::string& path) {
    return readFileText(path, projectFileLimit);
}

// The extension of a file name (after its last dot), empty when it has none.
std::string_view nameExtension(std::string_view name) {
    // A leading dot doesn't start an extension: ".swift" gives an empty one, "a.tar.gz" gives
    // "gz".
    const auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

struct BestProject {
    std::optional<std::string> path;
    fs::file_time_type date = fs::file_time_type::min();
};

void considerProject(const fs::path& project, const std::string& plain, const std::string& quoted,
                     BestProject& best) {
    const std::string projectFile = (project / "project.pbxproj").string();
    const auto text = readProjectText(projectFile);
    if (!text || (text->find(plain) == std::string::npos && text->find(quoted) == std::string::npos)) return;
    std::error_code error;
    auto date = fs::last_write_time(projectFile, error);
    // A project whose date can't be read counts as the oldest, so it can still win when nothing
    // else matches.
    if (error) date = fs::file_time_type::min();
    // The test for an absent path lets a first match with the minimum date in, which the
    // comparison alone would refuse. The strict comparison keeps the earlier find on a tie.
    if (!best.path || date > best.date) best = {project.string(), date};
}

// The root is depth 0. With a maximum of 1, root/A/App.xcodeproj is found but
// root/A/B/App.xcodeproj is not. A folder that can't be opened is passed over and the search goes
// on elsewhere.
void walkForProject(const fs::path& folder, int depth, int maximumDepth, const std::string& plain,
                    const std::string& quoted, BestProject& best) {
    if (depth > maximumDepth) return;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return;
    for (const auto& entry : listing) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) continue;
        // Comes before the link check below, so a project that is itself a symbolic link is still
        // considered. Its inside is not walked.
        if (name.ends_with(".xcodeproj")) {
            considerProject(entry.path(), plain, quoted, best);
            continue;
        }
        if (ProjectFinder::skippedFolders().contains(name) || name.find("Worktree") != std::string::npos)
            continue;
        // The entry itself, not what a link points at: a link is never walked.
        std::error_code link;
        std::error_code kind;
        if (entry.is_symlink(link) || link || !entry.is_directory(kind) || kind) continue;
        if (name.ends_with(".xcworkspace") || name.ends_with(".app") || name.ends_with(".xcassets")) continue;
        walkForProject(entry.path(), depth + 1, maximumDepth, plain, quoted, best);
    }
}

bool pathExists(const std::string& path) {
    // stat follows links, so a link whose target is gone counts as missing.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// A project's tree from outside is walked only this deep and this far: a link farm or a runaway
// folder must not hold the caller for minutes.
constexpr int sourceWalkDepth = 32;
constexpr std::size_t sourceWalkEntries = 200000;

// Whether the walk leaves the entry out, neither collecting it nor entering it.
bool prunedEntry(const fs::directory_entry& entry, const std::string& name, bool skipNestedPackages) {
    std::error_code error;
    const bool folder = entry.is_directory(error) && !error;
    static const std::set<std::string> testAndVendorFolders{"Tests", "Preview Content", "Vendor", "Vendors"};
    static const std::set<std::string_view> bundleExtensions{"app", "xcassets", "framework", "bundle", "xcloc"};
    if (ProjectFinder::skippedFolders().contains(name) || testAndVendorFolders.contains(name)) return true;
    // This suffix rule is for folders, so "AppTests" is left out with all it holds; the exact
    // names above apply to files too.
    if (folder && name.ends_with("Tests")) return true;
    if (bundleExtensions.contains(nameExtension(name))) return true;
    std::error_code linkError;
    if (entry.is_symlink(linkError) && !linkError) return true;
    // The root of a walk is not one of its entries, so a root with its own Package.swift is still
    // listed.
    return skipNestedPackages && folder && pathExists((entry.path() / "Package.swift").string());
}

} // namespace

const std::set<std::string>& ProjectFinder::skippedFolders() {
    // Names are compared whole and with case: "build" is left out, "Builder" is not.
    static const std::set<std::string> names{"DerivedData", ".build",   "build",          "node_modules",
                                             "Pods",        ".git",     "Archives",       ".agent-scratch",
                                             "Carthage",    "SourcePackages"};
    return names;
}

std::optional<std::string> ProjectFinder::projectForBundleID(const std::string& bundleID,
                                                             const std::vector<std::string>& roots,
                                                             int maximumDepth) {
    // The project file may write the identifier with or without quotes. The closing semicolon
    // keeps "com.example.app" from matching "com.example.app.beta".
    const std::string plain = "PRODUCT_BUNDLE_IDENTIFIER = " + bundleID + ";";
    const std::string quoted = "PRODUCT_BUNDLE_IDENTIFIER = \"" + bundleID + "\";";
    BestProject best;
    for (const auto& root : roots)
        walkForProject(root, 0, maximumDepth, plain, quoted, best);
    return best.path;
}

std::optional<std::string> ProjectFinder::projectOf(const std::string& path) {
    if (path.ends_with(".xcworkspace")) return resolve(path);
    // The path comes back without a check that it exists, unlike one that resolve finds.
    if (path.ends_with(".xcodeproj")) return path;
    return std::nullopt;
}

std::optional<std::string> ProjectFinder::resolve(const std::string& workspace) {
    const auto text = readProjectText(workspace + "/contents.xcworkspacedata");
    if (!text) return std::nullopt;
    const fs::path base = fs::path(workspace).parent_path();
    static constexpr std::string_view marker = "location = \"";
    std::size_t from = text->find(marker);
    while (from != std::string::npos) {
        from += marker.size();
        const std::size_t next = text->find(marker, from);
        // For the last reference next is npos; the count is then larger than what is left, and
        // substr stops at the end of the text.
        const std::string_view piece = std::string_view(*text).substr(from, next - from);
        // The first run between double quotes that is not empty.
        std::string location;
        for (const auto& run : Text::split(piece, '"'))
            if (!run.empty()) {
                location = run;
                break;
            }
        if (location.ends_with(".xcodeproj") && location.find("Pods") == std::string::npos) {
            const auto colon = location.find_last_of(':');
            // Drops the kind before the colon: "group:App.xcodeproj" becomes "App.xcodeproj",
            // which is then looked up beside the workspace. An absolute path is used as it is.
            const std::string relative = colon == std::string::npos ? location : location.substr(colon + 1);
            const std::string candidate =
                relative.starts_with('/') ? relative : (base / relative).string();
            // A reference to a missing project doesn't end the search; the next one is tried.
            if (pathExists(candidate)) return candidate;
        }
        from = next;
    }
    return std::nullopt;
}

std::vector<std::string> ProjectFinder::sourceFiles(const std::string& root, const std::set<std::string>& extensions,
                                                    bool skipNestedPackages) {
    std::vector<std::string> found;
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, error);
    if (error) return found;
    std::size_t visited = 0;
    for (auto end = fs::recursive_directory_iterator(); walk != end; walk.increment(error)) {
        // Entries left out below count as well. Past the limit, or after an error, the files found
        // so far are returned.
        if (error || ++visited > sourceWalkEntries) break;
        const fs::directory_entry& entry = *walk;
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || prunedEntry(entry, name, skipNestedPackages)) {
            // Skipping the entry alone wouldn't be enough: the next increment would still enter
            // the folder.
            walk.disable_recursion_pending();
            continue;
        }
        // Entries directly in the root have depth 0, so those at depth 31 are still looked at but
        // not entered.
        if (walk.depth() + 1 >= sourceWalkDepth) walk.disable_recursion_pending();
        if (extensions.contains(std::string(nameExtension(name)))) found.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting gives callers, the fingerprint among them, the same
    // order each time.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> ProjectFinder::knownRegions(const std::string& project) {
    if (!project.ends_with(".xcodeproj")) return {};
    const auto text = readProjectText(project + "/project.pbxproj");
    if (!text) return {};
    static const Regex pattern(R"(knownRegions = \(([^)]*)\))");
    const auto match = pattern.firstMatch(*text);
    if (!match) return {};
    // The match is the whole text, so the 16 characters of "knownRegions = (" are cut off in front
    // and the bracket at the end. From "(en, Base, )" the pieces are "en", "Base" and an empty
    // one, which is dropped below.
    const std::string list = match->substr(16, match->size() - 17);
    std::vector<std::string> regions;
    for (const auto& piece : Text::split(list, ',')) {
        const std::string region(Text::withoutSurrounding(Text::trimmed(piece), '"'));
        if (!region.empty()) regions.push_back(region);
    }
    return regions;
}

std::optional<std::string> ProjectFinder::developmentRegion(const std::string& project) {
    const auto text = readProjectText(project + "/project.pbxproj");
    if (!text) return std::nullopt;
    static const Regex pattern(R"re(developmentRegion = "?([A-Za-z-]+)"?;)re");
    const auto match = pattern.firstMatch(*text);
    if (!match) return std::nullopt;
    // The value still has its quotes and semicolon: "pt-BR"; loses the semicolon and the closing
    // quote from the back, then the opening quote from the front.
    std::string region = match->substr(std::string_view("developmentRegion = ").size());
    while (!region.empty() && (region.back() == '"' || region.back() == ';'))
        region.pop_back();
    while (!region.empty() && (region.front() == '"' || region.front() == ';'))
        region.erase(0, 1);
    return region;
}

std::string ProjectFinder::sourceFingerprint(const std::string& project) {
    const std::string root = fs::path(normalizedPath(project)).parent_path().string();
    static const std::set<std::string> kinds{"swift", "xcstrings", "strings",    "stringsdict", "pbxproj",
                                             "plist", "xib",       "storyboard", "xcconfig"};
    SHA256Stream digest;
    std::string buffer(1 << 16, '\0');
    // Nested packages are included, so a change in one of them changes the fingerprint too.
    for (const auto& file : sourceFiles(root, kinds, false)) {
        // The path goes in before the contents, so renaming a file changes the digest even when
        // its bytes stay the same.
        digest.add(file);
        // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        // Takes the error as an argument, so errno is read before close can overwrite it. The
        // descriptor is closed here because the throw skips the close after the loop.
        const auto failRead = [&](int error) {
            if (descriptor >= 0) ::close(descriptor);
            return std::system_error(error, std::generic_category(),
                                     "Couldn't read " + file + " to see whether the project changed");
        };
        if (descriptor < 0) throw failRead(errno);
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw failRead(errno);
            if (got == 0) break;
            digest.add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        }
        ::close(descriptor);
    }
    return digest.hexDigest();
}

} // namespace lumo
