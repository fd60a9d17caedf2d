#pragma once

#include "PixelRect.h"

#include <string>
#include <vector>

namespace lumo {

struct ScreenshotStyle;

// Where one shot's words and pictures go on a canvas of another display than the watch's: the text
// box with the headline's base size and line limit, and the pictures in the order they are drawn.
// The template chooses (exactly "duo", "full-bleed", anything else framed), then the style's layout.
struct ShotArrangement {
    struct Text {
        PixelRect box;
        double baseSize = 0;  // the headline's size in pixels before any shrinking
        int lineLimit = 3;    // the most headline lines accepted before it shrinks further
        bool centred = false; // the block centred vertically in the box, else from its top
        bool operator==(const Text&) const = default;
    };
    // A capture in a device frame (with its fitInside flag), or one covering its box.
    struct Picture {
        bool secondCapture = false;
        bool inDevice = true;
        bool fitInside = false;
        PixelRect box;
        bool operator==(const Picture&) const = default;
    };

    Text text;
    std::vector<Picture> pictures;
    bool picturesUnderText = false; // full bleed over the image: the capture first, the words on it

    bool operator==(const ShotArrangement&) const = default;

    static ShotArrangement of(const std::string& templateID, const ScreenshotStyle& style, double width,
                              double height, bool rightToLeft);
};

} // namespace lumo
