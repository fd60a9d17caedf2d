#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

struct ScreenshotFileCheck;
struct ScreenshotSetUpload;

// Reading the image files of a screenshot upload.

// No screenshot Apple takes comes near this; a larger file is refused before it is read.
inline constexpr int64_t maxScreenshotBytes = 64LL * 1024 * 1024;

// The whole file. Throws std::runtime_error naming the file and the system's reason, or when it is
// larger than maxScreenshotBytes.
std::string readScreenshotImage(const std::string& path);

// The size and content hash of the file, read in pieces; none when it can't be read or is too large.
std::optional<ScreenshotFileCheck> screenshotFileCheck(const std::string& path);

// The bytes of the set's file at `position`, refused (LumoError::badData) when the file no longer
// has the size and content the plan found, so a changed image is never sent in the old one's place.
std::string plannedScreenshotImage(const ScreenshotSetUpload& set, std::size_t position);

} // namespace lumo
