// A daily sales report as App Store Connect sends it: gzip or plain text.
#include "FuzzText.h"
#include "base/Gzip.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "pricing/SalesReport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body = lumo::fuzz::text(data, size);
    try {
        const auto inflated = lumo::gunzip(body, std::size_t{16} << 20, "The sales report");
        lumo::SalesReport::parse(lumo::Text::repairedUTF8(inflated ? *inflated : body), "It");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
