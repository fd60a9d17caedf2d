#include "asc/GlossaryTerm.h"

#include "base/RecordJSON.h"
#include "base/LumoError.h"

namespace lumo {

using namespace recordjson;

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

nlohmann::json Glossary::toJSON(const std::vector<GlossaryTerm>& terms) {
    nlohmann::json json = nlohmann::json::array();
    for (const GlossaryTerm& term : terms)
        json.push_back(term.toJSON());
    return json;
}

std::vector<GlossaryTerm> Glossary::fromJSONText(const std::string& text) {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_array()) throw LumoError::badData("The app's glossary is not a JSON list of terms.");
    std::vector<GlossaryTerm> terms;
    for (const nlohmann::json& item : json)
        terms.push_back(GlossaryTerm::fromJSON(item));
    return terms;
}

} // namespace lumo
