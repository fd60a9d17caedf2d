#include "store/GlossaryTerm.h"

#include "store/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace storejson;

nlohmann::json GlossaryTerm::toJSON() const {
    nlohmann::json json = {{"term", term}};
    putOptional(json, "note", note);
    return json;
}

GlossaryTerm GlossaryTerm::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The glossary term";
    requireObject(json, record);
    return GlossaryTerm{requiredText(json, record, "term"), optionalText(json, record, "note")};
}

} // namespace lumo
