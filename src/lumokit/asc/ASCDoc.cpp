#include "asc/ASCDoc.h"

#include "base/LumoError.h"

namespace lumo {

namespace {

// Decoding failures carry a short sentence of what was wrong; the caller's error names the document.
[[noreturn]] void invalid(const std::string& what) {
    throw LumoError::badData("App Store Connect sent a document that can't be read: " + what + ".");
}

std::string requiredDocText(const nlohmann::json& object, const char* key, const char* owner) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        invalid(std::string(owner) + " without a text \"" + key + "\"");
    return found->get<std::string>();
}

// A member that is missing or null reads as absent.
nlohmann::json* present(nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

ASCRef decodeRef(const nlohmann::json& json) {
    if (!json.is_object()) invalid("a relationship linkage that is not an object");
    return ASCRef{requiredDocText(json, "type", "a linkage"), requiredDocText(json, "id", "a linkage")};
}

ASCRelationship decodeRelationship(nlohmann::json& json) {
    if (!json.is_object()) invalid("a relationship that is not an object");
    ASCRelationship relationship;
    nlohmann::json* data = present(json, "data");
    if (!data) return relationship;
    if (data->is_array()) {
        std::vector<ASCRef> refs;
        refs.reserve(data->size());
        for (const nlohmann::json& item : *data)
            refs.push_back(decodeRef(item));
        relationship.data = std::move(refs);
    } else {
        relationship.data = decodeRef(*data);
    }
    return relationship;
}

ASCResource decodeResource(nlohmann::json& json) {
    if (!json.is_object()) invalid("a resource that is not an object");
    ASCResource resource{requiredDocText(json, "type", "a resource"), requiredDocText(json, "id", "a resource"),
                         std::nullopt, std::nullopt};
    if (nlohmann::json* attributes = present(json, "attributes")) {
        if (!attributes->is_object()) invalid("attributes that are not an object");
        resource.attributes = std::move(*attributes);
    }
    if (nlohmann::json* relationships = present(json, "relationships")) {
        if (!relationships->is_object()) invalid("relationships that are not an object");
        std::map<std::string, ASCRelationship> decoded;
        for (auto& [name, value] : relationships->items())
            decoded.emplace(name, decodeRelationship(value));
        resource.relationships = std::move(decoded);
    }
    return resource;
}

std::vector<ASCResource> decodeResourceList(nlohmann::json& json) {
    std::vector<ASCResource> resources;
    resources.reserve(json.size());
    for (nlohmann::json& item : json)
        resources.push_back(decodeResource(item));
    return resources;
}

} // namespace

const ASCRef* ASCRelationship::one() const {
    return data ? std::get_if<ASCRef>(&*data) : nullptr;
}

const std::vector<ASCRef>* ASCRelationship::many() const {
    return data ? std::get_if<std::vector<ASCRef>>(&*data) : nullptr;
}

const JSONValue* ASCResource::attribute(std::string_view name) const {
    if (!attributes) return nullptr;
    const auto found = attributes->find(name);
    return found == attributes->end() ? nullptr : &*found;
}

std::optional<std::string> ASCResource::string(std::string_view name) const {
    const JSONValue* value = attribute(name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<double> ASCResource::number(std::string_view name) const {
    const JSONValue* value = attribute(name);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

const ASCRelationship* ASCResource::relationship(const std::string& name) const {
    if (!relationships) return nullptr;
    const auto found = relationships->find(name);
    return found == relationships->end() ? nullptr : &found->second;
}

std::vector<ASCResource> ASCDoc::resources() const& {
    if (const auto* many = std::get_if<std::vector<ASCResource>>(&data)) return *many;
    return {std::get<ASCResource>(data)};
}

std::vector<ASCResource> ASCDoc::resources() && {
    if (auto* many = std::get_if<std::vector<ASCResource>>(&data)) return std::move(*many);
    std::vector<ASCResource> one;
    one.push_back(std::move(std::get<ASCResource>(data)));
    return one;
}

ASCDoc ASCDoc::decode(std::string_view body) {
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) invalid("the answer is not JSON");
    return fromJSON(std::move(json));
}

ASCDoc ASCDoc::fromJSON(nlohmann::json&& json) {
    if (!json.is_object()) invalid("the answer is not a JSON object");
    nlohmann::json* data = present(json, "data");
    if (!data) invalid("no \"data\"");
    ASCDoc doc{data->is_array() ? decltype(ASCDoc::data){decodeResourceList(*data)}
                                : decltype(ASCDoc::data){decodeResource(*data)},
               std::nullopt, std::nullopt};
    if (nlohmann::json* included = present(json, "included")) {
        if (!included->is_array()) invalid("\"included\" that is not a list");
        doc.included = decodeResourceList(*included);
    }
    if (nlohmann::json* links = present(json, "links")) {
        if (!links->is_object()) invalid("\"links\" that are not an object");
        doc.links = Links{};
        if (nlohmann::json* next = present(*links, "next")) {
            if (!next->is_string()) invalid("a \"next\" link that is not text");
            doc.links->next = next->get<std::string>();
        }
    }
    return doc;
}

} // namespace lumo
