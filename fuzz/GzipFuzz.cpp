// Report bodies that claim to be gzip: never more than the cap, whatever the header says.
#include "FuzzText.h"
#include "base/Gzip.h"
#include "base/LumoError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t cap = std::size_t{1} << 20;
    try {
        if (const auto inflated = lumo::gunzip(lumo::fuzz::text(data, size), cap, "The file"))
            lumo::fuzz::require(inflated->size() <= cap, "inflating stops at the cap");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
