// One App Analytics report file, as each of the two reports.
#include "FuzzText.h"
#include "base/Gzip.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "store/VisibilityRow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr double now = 1'750'000'000;
    const std::string_view body = lumo::fuzz::text(data, size);
    try {
        const auto inflated = lumo::gunzip(body, std::size_t{16} << 20, "A report file");
        const std::string text = lumo::Text::repairedUTF8(inflated ? *inflated : body);
        for (const auto report : {lumo::VisibilityReport::engagement, lumo::VisibilityReport::downloads})
            for (const lumo::VisibilityRow& row : lumo::VisibilityRow::parse(text, report, now).rows)
                lumo::fuzz::require(row.date.size() == 10 && !row.territory.empty(),
                                    "rows hold a day and a territory");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
