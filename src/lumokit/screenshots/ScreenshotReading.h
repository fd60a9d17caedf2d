#pragma once

#include "base/LanguageGuesser.h"
#include "base/TextRecognizer.h"

#include <optional>
#include <string>

namespace lumo {

// Reading images back: decoding to gray values, text recognition (Tesseract) and language guessing
// (CLD2). They live in a module of their own that the first read opens, so that a server session
// that never reads an image back never loads those libraries. Calls may come from any thread.
class ScreenshotReading {
public:
    // The module's file, next to the executable.
    static constexpr const char* moduleFile = "libvantor-lumo-reading.so";

    // The module's operations, opened once; std::runtime_error when the module can't be opened.
    static ScreenshotReading& shared();

    virtual ~ScreenshotReading() = default;

    virtual TextRecognizer& recognizer() = 0;
    virtual LanguageGuesser& guesser() = 0;
    // The first image of a PNG or JPEG file (told by its content) as gray values; none when it
    // can't be read, is neither, or has a side longer than maximumSide pixels.
    virtual std::optional<GrayImage> grayImage(const std::string& path, long long maximumSide) = 0;
};

} // namespace lumo
