// Creates the store at the given path with one tracked app, "a" (Habit), so the SDK check can call
// every tool on an app the server knows.
#include <cstdio>
#include <exception>

#include "store/LumoStore.h"
#include "store/TrackedApp.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: lumo_sdk_seed <database path>\n", stderr);
        return 2;
    }
    try {
        lumo::LumoStore store(argv[1]);
        lumo::TrackedApp app;
        app.id = "a";
        app.name = "Habit";
        app.bundleID = "com.example.habit";
        app.countries = {"us", "de"};
        store.saveApp(app);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumo_sdk_seed: %s\n", error.what());
        return 1;
    }
    return 0;
}
