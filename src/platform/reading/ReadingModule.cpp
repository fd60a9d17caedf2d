// The reading module: decodes images with Leptonica, recognizes text with Tesseract and guesses
// languages with CLD2. Opened by ScreenshotReading::shared() on first use. Nothing here prints.
#include "Cld2LanguageGuesser.h"
#include "TesseractRecognizer.h"
#include "screenshots/ScreenshotReading.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

// Screenshots are a few megabytes; anything far larger is not one.
constexpr off_t largestImageFile = 256 << 20;

// The bytes of a regular file (a FIFO must not block the caller); none when it can't be read.
std::optional<std::vector<l_uint8>> regularFileBytes(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::vector<l_uint8>> bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largestImageFile) {
        bytes.emplace(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t got = ::read(descriptor, bytes->data() + done, bytes->size() - done);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        bytes->resize(done);
    }
    ::close(descriptor);
    return bytes;
}

struct PixDeleter {
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using PixPointer = std::unique_ptr<PIX, PixDeleter>;

class LeptonicaTesseractCld2Reading : public ScreenshotReading {
public:
    LeptonicaTesseractCld2Reading() { setMsgSeverity(L_SEVERITY_NONE); }

    TextRecognizer& recognizer() override { return recognizer_; }
    LanguageGuesser& guesser() override { return guesser_; }

    std::optional<GrayImage> grayImage(const std::string& path, long long maximumSide) override {
        const auto bytes = regularFileBytes(path);
        if (!bytes || bytes->size() < 8) return std::nullopt;
        l_int32 format = 0, width = 0, height = 0, bits = 0, samples = 0, colormap = 0;
        if (pixReadHeaderMem(bytes->data(), bytes->size(), &format, &width, &height, &bits, &samples, &colormap) != 0)
            return std::nullopt;
        // Only PNG and JPEG, and no side that would make anyone allocate for a crafted header.
        if ((format != IFF_PNG && format != IFF_JFIF_JPEG) || width <= 0 || height <= 0 || width > maximumSide ||
            height > maximumSide)
            return std::nullopt;
        PixPointer decoded(pixReadMem(bytes->data(), bytes->size()));
        if (!decoded) return std::nullopt;
        PixPointer gray(pixConvertTo8(decoded.get(), 0));
        if (!gray || pixGetDepth(gray.get()) != 8) return std::nullopt;
        GrayImage image{pixGetWidth(gray.get()), pixGetHeight(gray.get()), {}};
        image.pixels.resize(static_cast<size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y) {
            const l_uint32* row = pixGetData(gray.get()) + static_cast<size_t>(y) * pixGetWpl(gray.get());
            for (int x = 0; x < image.width; ++x)
                image.pixels[static_cast<size_t>(y) * image.width + x] = static_cast<unsigned char>(GET_DATA_BYTE(row, x));
        }
        return image;
    }

private:
    TesseractRecognizer recognizer_;
    Cld2LanguageGuesser guesser_;
};

} // namespace

} // namespace lumo

extern "C" __attribute__((visibility("default"))) lumo::ScreenshotReading* lumo_screenshot_reading() {
    return new lumo::LeptonicaTesseractCld2Reading();
}
