// Image data handed to the thumbnails' inflate: whatever the bytes, it agrees with zlib on what a
// stream holds and never writes past its buffer.
#include "FuzzText.h"
#include "app/platform/WholeInflate.h"

#include <cstring>
#include <vector>
#include <zlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t room = 1 << 16;
    std::vector<std::uint8_t> ours(room), zlibs(room);
    const lumo::WholeInflate inflated = lumo::WholeInflate::zlib(data, size, ours.data(), room);
    lumo::fuzz::require(inflated.written <= room, "never more written than the buffer holds");
    uLongf zlibWritten = room;
    const int zlibResult = uncompress(zlibs.data(), &zlibWritten, data, static_cast<uLong>(size));
    if (zlibResult == Z_OK) {
        lumo::fuzz::require(inflated.result == lumo::WholeInflate::Result::done,
                            "zlib's whole streams inflate");
        lumo::fuzz::require(inflated.written == zlibWritten &&
                                std::memcmp(ours.data(), zlibs.data(), zlibWritten) == 0,
                            "to the bytes zlib gives");
    }
    if (inflated.result == lumo::WholeInflate::Result::done)
        lumo::fuzz::require(zlibResult == Z_OK, "what inflates here zlib inflates too");
    return 0;
}
