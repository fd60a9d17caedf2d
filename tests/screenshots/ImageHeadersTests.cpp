// Headers read through the images module: a JPEG's segments are skipped, not read through.
#include "fakes/TempFolder.h"
#include "screenshots/ImageHeaders.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace lumo {
namespace {

using lumo::testing::TempFolder;

// A segment of a JPEG: its marker, then its length (counting itself) and body.
std::string segment(unsigned char marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
}

// A baseline grey JPEG's header, 640 × 480, after a long application segment.
std::string jpegAfterALongSegment() {
    const std::string frame{8, 0x01, '\xE0', 0x02, '\x80', 1, 1, 0x11, 0};
    const std::string scan{1, 1, 0, 0, 63, 0};
    return std::string("\xFF\xD8", 2) + segment(0xE1, std::string(10'000, '\0')) + segment(0xC0, frame) +
           segment(0xDA, scan) + std::string("\x12\x34\xFF\xD9", 4);
}

// The read calls this process has made so far.
long long readCalls() {
    std::ifstream io("/proc/self/io");
    for (std::string name; io >> name;) {
        long long value = 0;
        io >> value;
        if (name == "syscr:") return value;
    }
    return 0;
}

TEST(ImageHeaders, AJPEGsLongSegmentsArePassedOverAndATruncatedOneRefusedAtOnce) {
    TempFolder folder;
    const std::string whole = folder.file("whole.jpg");
    std::ofstream(whole, std::ios::binary) << jpegAfterALongSegment();
    EXPECT_EQ(ImageHeaders::read(whole), (ImageInfo{640, 480, false}));

    // The segment claims 65,533 bytes, and the file ends after ten of them.
    const std::string truncated = folder.file("truncated.jpg");
    std::ofstream(truncated, std::ios::binary) << std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + std::string(10, 'x');
    const long long before = readCalls();
    EXPECT_EQ(ImageHeaders::read(truncated), std::nullopt);
    EXPECT_LT(readCalls() - before, 100);
}

} // namespace
} // namespace lumo
