// The ordered JSON reader and writer: whatever parses renders to text that parses to the same
// rendering again.
#include "FuzzText.h"
#include "apptext/OrderedJSON.h"
#include "base/LumoError.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using lumo::OrderedJSON;
    for (const auto grammar : {OrderedJSON::Grammar::lenient, OrderedJSON::Grammar::standard}) {
        try {
            const OrderedJSON value = OrderedJSON::parse(lumo::fuzz::text(data, size), grammar);
            const std::string written = OrderedJSON::fileText(value, "");
            lumo::fuzz::require(OrderedJSON::fileText(OrderedJSON::parse(written, grammar), "") == written,
                                "written JSON reads back to the same text");
        } catch (const lumo::LumoError&) {
        }
    }
    return 0;
}
