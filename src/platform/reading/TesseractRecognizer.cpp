#include "TesseractRecognizer.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace lumo {

namespace {

// Listing languages by their part before the first "-", and the pack each is recognized with.
const std::map<std::string, std::string>& packByLanguage() {
    static const std::map<std::string, std::string> packs{
        {"ar", "ara"}, {"ca", "cat"}, {"cs", "ces"}, {"da", "dan"}, {"de", "deu"}, {"el", "ell"},
        {"en", "eng"}, {"es", "spa"}, {"fi", "fin"}, {"fr", "fra"}, {"he", "heb"}, {"hi", "hin"},
        {"hr", "hrv"}, {"hu", "hun"}, {"id", "ind"}, {"it", "ita"}, {"ja", "jpn"}, {"ko", "kor"},
        {"ms", "msa"}, {"nb", "nor"}, {"nl", "nld"}, {"no", "nor"}, {"pl", "pol"}, {"pt", "por"},
        {"ro", "ron"}, {"ru", "rus"}, {"sk", "slk"}, {"sv", "swe"}, {"th", "tha"}, {"tr", "tur"},
        {"uk", "ukr"}, {"vi", "vie"}};
    return packs;
}

std::string packFor(const std::string& language) {
    if (language.starts_with("zh-Hant")) return "chi_tra";
    if (language.starts_with("zh")) return "chi_sim";
    const std::string part = language.substr(0, language.find('-'));
    const auto found = packByLanguage().find(part);
    if (found == packByLanguage().end())
        throw TextRecognizer::Failure("Text recognition doesn't know the language " + language + ".");
    return found->second;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string packPackage(std::string pack) {
    std::replace(pack.begin(), pack.end(), '_', '-');
    return "tesseract-ocr-" + pack;
}

// One started engine per language set and thread.
std::unique_ptr<tesseract::TessBaseAPI> startedEngine(const std::string& packList) {
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // The engine's own messages go nowhere: the server writes nothing to its error output.
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (engine->Init(TesseractRecognizer::dataFolder().c_str(), packList.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                     &names, &values, false) != 0)
        throw TextRecognizer::Failure("Text recognition couldn't start with the language packs " + packList + ".");
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

tesseract::TessBaseAPI& threadEngine(const std::string& packList) {
    thread_local std::map<std::string, std::unique_ptr<tesseract::TessBaseAPI>> engines;
    auto& engine = engines[packList];
    if (!engine) engine = startedEngine(packList);
    return *engine;
}

std::string withoutFinalLineBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\n' || c == '\t'; });
}

std::vector<RecognizedLine> readLines(tesseract::TessBaseAPI& engine, const GrayImage& image) {
    std::vector<RecognizedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> iterator(engine.GetIterator());
    if (!iterator) return lines;
    const auto level = tesseract::RIL_TEXTLINE;
    do {
        if (iterator->Empty(level)) continue;
        std::unique_ptr<char[]> text(iterator->GetUTF8Text(level));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !iterator->BoundingBox(level, &left, &top, &right, &bottom)) continue;
        std::string reading = withoutFinalLineBreaks(text.get());
        if (isBlank(reading)) continue;
        const double width = image.width, height = image.height;
        lines.push_back({std::move(reading), left / width, top / height, (right - left) / width, (bottom - top) / height});
    } while (iterator->Next(level));
    return lines;
}

} // namespace

std::vector<std::string> TesseractRecognizer::packs(const std::vector<std::string>& languages) {
    // Latin and the scripts of Japanese, Korean and Chinese: enough to tell which of them a screen uses.
    if (languages.empty()) return {"eng", "jpn", "kor", "chi_sim"};
    std::vector<std::string> packs;
    for (const auto& language : languages) {
        const std::string pack = packFor(language);
        if (std::find(packs.begin(), packs.end(), pack) == packs.end()) packs.push_back(pack);
    }
    return packs;
}

std::string TesseractRecognizer::dataFolder() {
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix != nullptr && *prefix != '\0') return prefix;
    static const char* const folders[] = {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                          "/usr/share/tessdata", "/usr/local/share/tessdata"};
    for (const char* folder : folders)
        if (isFolder(folder)) return folder;
    return folders[0];
}

namespace {

// The installed packs for the languages joined by "+", as the engine takes them.
std::string installedPackList(const std::vector<std::string>& languages) {
    const std::string folder = TesseractRecognizer::dataFolder();
    std::string packList;
    for (const auto& pack : TesseractRecognizer::packs(languages)) {
        if (!isFile(folder + "/" + pack + ".traineddata"))
            throw TextRecognizer::Failure("Text recognition has no language pack " + pack + " in " + folder +
                                          ". Install the package " + packPackage(pack) +
                                          " (scripts/install-deps installs it).");
        packList += (packList.empty() ? "" : "+") + pack;
    }
    return packList;
}

} // namespace

void TesseractRecognizer::checkLanguages(const std::vector<std::string>& languages) {
    installedPackList(languages);
}

std::vector<RecognizedLine> TesseractRecognizer::recognize(const GrayImage& image,
                                                           const std::vector<std::string>& languages) {
    const std::string packList = installedPackList(languages);
    if (image.width <= 0 || image.height <= 0) return {};
    auto& engine = threadEngine(packList);
    engine.SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
    engine.SetSourceResolution(300);
    if (engine.Recognize(nullptr) != 0) {
        engine.Clear();
        throw Failure("Text recognition failed on the image.");
    }
    auto lines = readLines(engine, image);
    engine.Clear();
    return lines;
}

} // namespace lumo
