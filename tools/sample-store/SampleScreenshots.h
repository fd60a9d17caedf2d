#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace lumo::sample {

constexpr int sampleSceneCount = 3;

// The words over the screenshots in one language: a headline for each scene and the line under them.
struct SampleLocaleWords {
    const char* locale;
    std::array<const char*, sampleSceneCount> headlines;
    const char* subheadline;
    const char* themesTitle; // the app's theme picker's own title in this language
    bool pictured;           // its finished screenshots are in the folder
};

// English first, the language the others were written from.
const std::array<SampleLocaleWords, 4>& sampleWords();

// One finished screenshot or capture of the sample's screenshot folder.
struct SampleScreenshot {
    std::filesystem::path file; // inside the folder: <locale>/<device>/NN.png or captures/...
    int width = 0;
    int height = 0;
    std::string headline;    // empty for a raw capture
    std::string subheadline; // the line under it
    int scene = 0;           // which of the app's screens it shows
    std::string themesTitle; // the theme picker's title in the shot's language
};

// The busiest app's screenshot folder: three languages of finished screenshots on an iPhone and an
// iPad, and the English iPhone captures they were designed from. Small on purpose, so the store
// stays quick to write.
std::vector<SampleScreenshot> sampleScreenshots();

// Draws and writes the images under `folder`. Text needs fonts, so a QGuiApplication must exist.
void writeSampleScreenshots(const std::filesystem::path& folder);

} // namespace lumo::sample
