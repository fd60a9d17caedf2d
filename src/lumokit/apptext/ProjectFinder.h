#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// Finds the developer's Xcode project and reads the few project facts app text needs. Nothing here
// writes, launches or logs; the file system's failures give an empty or absent answer, except for
// the fingerprint, which reports the file it couldn't read.
struct ProjectFinder {
    ProjectFinder() = delete;

    // Folder names that no walk enters.
    static const std::set<std::string>& skippedFolders();

    // The .xcodeproj under the roots (in order, up to the depth) whose project file declares the
    // bundle identifier; among several, the one whose project file changed last (the first found
    // on a tie).
    static std::optional<std::string> projectForBundleID(const std::string& bundleID,
                                                         const std::vector<std::string>& roots, int maximumDepth);
    // The first existing .xcodeproj a workspace refers to (projects under Pods left out).
    static std::optional<std::string> resolve(const std::string& workspace);
    // The .xcodeproj a path names: the path itself, or the project a workspace refers to; absent
    // for anything else.
    static std::optional<std::string> projectOf(const std::string& path);
    // The files under the root whose extension is one of those given, sorted by path; build output,
    // tests, bundles and symbolic links are left out, and with skipNestedPackages so are folders
    // holding their own Package.swift. The walk stops 32 folders deep and after 200,000 entries.
    static std::vector<std::string> sourceFiles(const std::string& root, const std::set<std::string>& extensions,
                                                bool skipNestedPackages);
    // The regions the project lists, in file order ("en", "Base", "zh-Hans").
    static std::vector<std::string> knownRegions(const std::string& project);
    static std::optional<std::string> developmentRegion(const std::string& project);
    // SHA-256 over the paths and contents of the sources of the folder holding the project, as 64
    // lowercase hex digits. Throws std::system_error naming the first file it couldn't read.
    static std::string sourceFingerprint(const std::string& project);
};

} // namespace lumo
