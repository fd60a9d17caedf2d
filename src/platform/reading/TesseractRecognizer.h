#pragma once

#include "base/TextRecognizer.h"

#include <string>
#include <vector>

namespace lumo {

// Text recognition with Tesseract. Each thread keeps one engine per language set, made on first
// use, since an engine is not safe to share and costly to start.
class TesseractRecognizer : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const GrayImage& image, const std::vector<std::string>& languages) override;
    void checkLanguages(const std::vector<std::string>& languages) override;

    // The Tesseract language packs for listing-style codes, deduplicated in order ("de-DE" gives
    // "deu", "zh-Hant" "chi_tra"); empty codes ask for the packs that tell the common scripts
    // apart. Throws Failure for a language without a pack.
    static std::vector<std::string> packs(const std::vector<std::string>& languages);
    // The folder of the installed language packs: TESSDATA_PREFIX when set, else the first of the
    // distribution's folders that exists.
    static std::string dataFolder();
};

} // namespace lumo
