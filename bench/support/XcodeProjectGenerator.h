#pragma once

#include <string>

namespace lumo::bench {

// Writes an Xcode project under the folder: "App/App.xcodeproj" whose project file lists the
// languages, one "<language>.lproj" folder per language with two .strings files, and Swift sources
// in folders of 50 until there are `sourceFiles` files of the fingerprinted kinds in all. Returns
// the project's path.
std::string writeXcodeProject(const std::string& folder, int sourceFiles, int languages);

// An XLIFF 1.2 document of an export from a string catalog with the given number of units, every
// third without a target, a note on each.
std::string xliffWithUnits(int units);

} // namespace lumo::bench
