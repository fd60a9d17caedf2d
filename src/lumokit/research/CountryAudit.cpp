#include "research/CountryAudit.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using namespace recordjson;

constexpr CountryAudit::Fix::Kind allKinds[] = {
    CountryAudit::Fix::Kind::addLanguage, CountryAudit::Fix::Kind::addWord, CountryAudit::Fix::Kind::dropWord,
    CountryAudit::Fix::Kind::duplicate, CountryAudit::Fix::Kind::unusedSpace};

nlohmann::json gapJSON(const CountryAudit::Gap& gap) {
    nlohmann::json json{{"term", gap.term}, {"popularity", gap.popularity}, {"difficulty", gap.difficulty}};
    putOptional(json, "meaning", gap.meaning);
    return json;
}

CountryAudit::Gap gapFromJSON(const nlohmann::json& json) {
    const char* record = "An audit gap";
    requireObject(json, record);
    return {requiredText(json, record, "term"), optionalText(json, record, "meaning"),
            requiredInteger(json, record, "popularity"), requiredInteger(json, record, "difficulty")};
}

nlohmann::json outrankedJSON(const CountryAudit::Outranked& entry) {
    nlohmann::json json{{"term", entry.term}, {"popularity", entry.popularity}, {"leaders", entry.leaders}};
    putOptional(json, "rank", entry.rank);
    return json;
}

CountryAudit::Outranked outrankedFromJSON(const nlohmann::json& json) {
    const char* record = "An outranked term";
    requireObject(json, record);
    return {requiredText(json, record, "term"), optionalInteger(json, record, "rank"),
            requiredInteger(json, record, "popularity"), requiredTexts(json, record, "leaders")};
}

nlohmann::json fixJSON(const CountryAudit::Fix& fix) {
    return {{"kind", CountryAudit::Fix::kindText(fix.kind)}, {"text", fix.text}, {"gain", fix.gain}};
}

CountryAudit::Fix fixFromJSON(const nlohmann::json& json) {
    const char* record = "An audit fix";
    requireObject(json, record);
    const std::string kindText = requiredText(json, record, "kind");
    const auto kind = CountryAudit::Fix::kindFromText(kindText);
    if (!kind)
        throw LumoError::badData("An audit fix has the unknown kind \"" + kindText +
                                 "\". Run the audit again.");
    return {*kind, requiredText(json, record, "text"), requiredInteger(json, record, "gain")};
}

template <typename T, typename Decode>
std::vector<T> decodedList(const nlohmann::json& json, const char* key, Decode decode) {
    std::vector<T> items;
    for (const auto& item : requiredArray(json, "A country audit", key))
        items.push_back(decode(item));
    return items;
}

template <typename T, typename Encode>
nlohmann::json encodedList(const std::vector<T>& items, Encode encode) {
    nlohmann::json array = nlohmann::json::array();
    for (const T& item : items)
        array.push_back(encode(item));
    return array;
}

} // namespace

std::string CountryAudit::Fix::kindText(Kind kind) {
    switch (kind) {
    case Kind::addLanguage:
        return "addLanguage";
    case Kind::addWord:
        return "addWord";
    case Kind::dropWord:
        return "dropWord";
    case Kind::duplicate:
        return "duplicate";
    case Kind::unusedSpace:
        return "unusedSpace";
    }
    return {};
}

std::optional<CountryAudit::Fix::Kind> CountryAudit::Fix::kindFromText(std::string_view text) {
    for (const Kind kind : allKinds)
        if (kindText(kind) == text) return kind;
    return std::nullopt;
}

nlohmann::json CountryAudit::toJSON() const {
    return {{"country", country},
            {"locale", locale},
            {"usesFallback", usesFallback},
            {"score", score},
            {"rank", rank},
            {"coverage", coverage},
            {"beatable", beatable},
            {"checked", checked},
            {"gaps", encodedList(gaps, gapJSON)},
            {"outranked", encodedList(outranked, outrankedJSON)},
            {"fixes", encodedList(fixes, fixJSON)},
            {"freeCharacters", freeCharacters}};
}

CountryAudit CountryAudit::fromJSON(const nlohmann::json& json) {
    const char* record = "A country audit";
    requireObject(json, record);
    CountryAudit audit;
    audit.country = requiredText(json, record, "country");
    audit.locale = requiredText(json, record, "locale");
    audit.usesFallback = requiredBool(json, record, "usesFallback");
    audit.score = requiredInteger(json, record, "score");
    audit.rank = requiredInteger(json, record, "rank");
    audit.coverage = requiredInteger(json, record, "coverage");
    audit.beatable = requiredInteger(json, record, "beatable");
    audit.checked = requiredInteger(json, record, "checked");
    audit.gaps = decodedList<Gap>(json, "gaps", gapFromJSON);
    audit.outranked = decodedList<Outranked>(json, "outranked", outrankedFromJSON);
    audit.fixes = decodedList<Fix>(json, "fixes", fixFromJSON);
    audit.freeCharacters = requiredInteger(json, record, "freeCharacters");
    return audit;
}

} // namespace lumo
