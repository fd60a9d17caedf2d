#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo {

// A decoded image as 8-bit gray values, row after row from the top, one byte per pixel.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;

    unsigned char at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One line of text found in an image: the best reading and its box, in fractions of the image with
// y measured from the top.
struct RecognizedLine {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Text recognition in images (on Linux: Tesseract, in the reading module). Calls may come from any
// thread and run side by side.
class TextRecognizer {
public:
    // What stops a recognition: a missing language pack, an unknown language, an engine failure.
    // what() is the sentence shown to the caller. Visible by default: the module throws it.
    class __attribute__((visibility("default"))) Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~TextRecognizer() = default;

    // The lines of the image in no particular order. `languages` are listing-style codes ("de-DE",
    // "ja-JP", "zh-Hans"), the first one preferred; empty asks the recognizer to tell the script
    // itself. Throws Failure.
    virtual std::vector<RecognizedLine> recognize(const GrayImage& image, const std::vector<std::string>& languages) = 0;
    // Throws the Failure `recognize` would throw for these languages whatever the image (an unknown
    // language, a missing pack), so a caller need not decode an image no recognition can read.
    virtual void checkLanguages(const std::vector<std::string>& languages) { (void)languages; }
};

} // namespace lumo
