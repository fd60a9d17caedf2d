/*
 * Writes one entry as a JSON object whose comment goes through putOptional, apart from the fixed
 * fields.
 */
#include "apptext/StringCatalogEntry.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

nlohmann::json StringCatalogEntry::toJSON() const {
    nlohmann::json json{{"key", key}, {"source", source}, {"hasVariations", hasVariations}};
    recordjson::putOptional(json, "comment", comment);
    return json;
}

} // namespace lumo
