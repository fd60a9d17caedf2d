// A String Catalog as its reader and writer meet it: every entry read, one translation put into
// each, and the rewritten file read again.
#include "FuzzText.h"
#include "apptext/CatalogDocument.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = lumo::fuzz::text(data, size);
    try {
        const lumo::CatalogDocument document(bytes);
        if (!document.isObject()) return 0;
        const std::string source = document.sourceLanguage();
        using lumo::OrderedJSON;
        const OrderedJSON translated = OrderedJSON::object(
            {{"stringUnit", OrderedJSON::object({{"state", OrderedJSON::string("translated")},
                                                 {"value", OrderedJSON::string("Traduit")}})}});
        OrderedJSON::Output output;
        document.write(
            bytes,
            [&](std::size_t position, OrderedJSON& entry) {
                lumo::StringCatalog::readEntry(document.entryKey(position), entry, source);
                lumo::StringCatalog::putStringUnitInEntry(entry, "fr", translated);
            },
            output);
        const lumo::CatalogDocument rewritten(output.text());
        lumo::fuzz::require(rewritten.entryCount() == document.entryCount(), "a rewrite keeps every entry");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
