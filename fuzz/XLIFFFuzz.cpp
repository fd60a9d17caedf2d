// An exported XLIFF document: read, written back as the project write saves it, and read again to
// the same units.
#include "FuzzText.h"
#include "apptext/XLIFF.h"
#include "base/LumoError.h"
#include "base/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const lumo::XLIFF document = lumo::XLIFF::parse(lumo::fuzz::text(data, size), "fuzz.xliff");
        const std::string path = lumo::fuzz::scratchFolder() + "/written.xliff";
        lumo::XLIFF::write(path, *document.doc);
        // Bytes that are no UTF-8 are written as U+FFFD, so only a valid text reads back unchanged.
        if (!lumo::Text::isValidUTF8(lumo::fuzz::text(data, size))) return 0;
        lumo::fuzz::require(lumo::XLIFF::read(path).units == document.units,
                            "a written document reads back the same");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
