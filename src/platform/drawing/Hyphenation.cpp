#include "Hyphenation.h"

#include <filesystem>
#include <glib.h>
#include <hyphen.h>
#include <map>
#include <memory>

namespace lumo {

namespace {

constexpr const char* hyphenationFolder = "/usr/share/hyphen";
// Words longer than this are not worth a dictionary look-up (and a crafted one must not cost much).
constexpr size_t longestHyphenatedWord = 200;

struct DictionaryFree {
    void operator()(HyphenDict* dictionary) const { hnj_hyphen_free(dictionary); }
};
using Dictionary = std::unique_ptr<HyphenDict, DictionaryFree>;

// "hyph_de_DE.dic", else "hyph_de.dic", else the first "hyph_de_*.dic" by name.
std::string dictionaryPath(const std::string& locale) {
    namespace fs = std::filesystem;
    const std::string language = locale.substr(0, locale.find('_'));
    if (language.empty() || language.find_first_of("/.") != std::string::npos) return "";
    for (const std::string& name : {"hyph_" + locale + ".dic", "hyph_" + language + ".dic"}) {
        std::error_code error;
        if (fs::is_regular_file(std::string(hyphenationFolder) + "/" + name, error)) return std::string(hyphenationFolder) + "/" + name;
    }
    std::string best;
    std::error_code error;
    for (fs::directory_iterator entry(hyphenationFolder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with("hyph_" + language + "_") && name.ends_with(".dic") && (best.empty() || name < best))
            best = name;
    }
    return best.empty() ? "" : std::string(hyphenationFolder) + "/" + best;
}

HyphenDict* dictionary(const std::string& locale) {
    static std::map<std::string, Dictionary> loaded;
    const auto found = loaded.find(locale);
    if (found != loaded.end()) return found->second.get();
    const std::string path = dictionaryPath(locale);
    Dictionary dictionary(path.empty() ? nullptr : hnj_hyphen_load(path.c_str()));
    return loaded.emplace(locale, std::move(dictionary)).first->second.get();
}

// The word lower-cased in the dictionary's encoding (UTF-8 or Latin-1); empty when it can't be.
std::string dictionaryWord(const HyphenDict* dictionary, const std::string& word) {
    gchar* lower = g_utf8_strdown(word.c_str(), static_cast<gssize>(word.size()));
    std::string text(lower);
    g_free(lower);
    if (g_utf8_strlen(text.c_str(), -1) != g_utf8_strlen(word.c_str(), static_cast<gssize>(word.size()))) return "";
    if (dictionary->utf8) return text;
    std::string latin1;
    for (const char* p = text.c_str(); *p != '\0'; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c > 0xFF) return "";
        latin1 += static_cast<char>(c);
    }
    return latin1;
}

} // namespace

bool Hyphenation::available(const std::string& locale) {
    // Only the file is looked for: a large dictionary takes seconds to load, and most headlines
    // never need it.
    return !dictionaryPath(locale).empty();
}

std::vector<size_t> Hyphenation::points(const std::string& locale, const std::string& word) {
    HyphenDict* found = dictionary(locale);
    if (found == nullptr || word.size() > longestHyphenatedWord) return {};
    const std::string encoded = dictionaryWord(found, word);
    if (encoded.empty()) return {};
    std::vector<char> hyphens(encoded.size() + 5, '0');
    char** replacements = nullptr;
    int* positions = nullptr;
    int* cuts = nullptr;
    const int failed = hnj_hyphen_hyphenate2(found, encoded.c_str(), static_cast<int>(encoded.size()),
                                             hyphens.data(), nullptr, &replacements, &positions, &cuts);
    if (replacements != nullptr) {
        for (size_t i = 0; i < encoded.size(); ++i) free(replacements[i]);
        free(replacements);
    }
    free(positions);
    free(cuts);
    if (failed != 0) return {};
    // For UTF-8 patterns libhyphen reports by character; for Latin-1 a byte is a character.
    const size_t characters = static_cast<size_t>(g_utf8_strlen(word.c_str(), static_cast<gssize>(word.size())));
    std::vector<size_t> points;
    for (size_t i = 0; i + 1 < characters; ++i)
        if ((hyphens[i] - '0') % 2 == 1) points.push_back(i + 1);
    return points;
}

} // namespace lumo
