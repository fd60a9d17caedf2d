// Writes the sample store: sample-store PATH [NOW], NOW in seconds since 1970 (default: the start of
// the current UTC hour, so a run writes the same store all hour).
#include "SampleStore.h"

#include <QGuiApplication>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Usage: sample-store PATH [NOW]\n");
        return 2;
    }
    // The screenshots' text needs Qt's fonts, and no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string path = argv[1];
    double now = static_cast<double>(std::time(nullptr) / 3600 * 3600);
    if (argc == 3) {
        const std::string_view text = argv[2];
        long long seconds = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error != std::errc() || end != text.data() + text.size() || seconds <= 0) {
            std::fprintf(stderr, "NOW must be whole seconds since 1970, not \"%s\".\n", argv[2]);
            return 2;
        }
        now = static_cast<double>(seconds);
    }
    if (std::filesystem::exists(path)) {
        std::fprintf(stderr, "%s exists already. Choose a new path or remove it first.\n", path.c_str());
        return 1;
    }
    try {
        lumo::sample::writeSampleStore(path, now);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Couldn't write the sample store: %s\n", error.what());
        return 1;
    }
    return 0;
}
