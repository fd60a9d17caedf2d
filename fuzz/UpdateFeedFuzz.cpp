// The update feed the window reads from the web: its items and the newest of them.
#include "FuzzText.h"
#include "app/updater/Appcast.h"
#include "base/LumoError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto items = lumo::Appcast::parse(lumo::fuzz::text(data, size));
        lumo::fuzz::require(items.size() <= lumo::Appcast::itemLimit, "a feed gives at most the item limit");
        lumo::Appcast::newest(items, "1.0");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
