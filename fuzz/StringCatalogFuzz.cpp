// A String Catalog as its reader and writer meet it: every other entry read and given one
// translation, the rest copied or laid out anew, and the rewritten file read and rewritten again,
// which must change nothing.
#include "FuzzText.h"
#include "apptext/CatalogDocument.h"
#include "apptext/FlatJSON.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"

#include <set>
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
        std::set<std::size_t> changing;
        for (std::size_t position = 0; position < document.entryCount(); position += 2)
            changing.insert(position);
        OrderedJSON::Output output;
        lumo::FlatJSON read;
        document.write(
            bytes, changing,
            [&](std::size_t position, OrderedJSON& entry) {
                document.readEntry(position, read);
                lumo::StringCatalog::readEntry(document.entryKey(position), read.root(), source);
                lumo::StringCatalog::putStringUnitInEntry(entry, "fr", translated);
            },
            output);
        const lumo::CatalogDocument rewritten(output.text());
        lumo::fuzz::require(rewritten.entryCount() == document.entryCount(), "a rewrite keeps every entry");
        OrderedJSON::Output again;
        rewritten.write(bytes, {}, {}, again);
        lumo::fuzz::require(again.text() == output.text(), "a rewritten file is already in its layout");
    } catch (const lumo::LumoError&) {
    }
    return 0;
}
