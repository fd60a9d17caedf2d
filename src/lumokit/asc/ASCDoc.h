#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumo {

// Any JSON value an App Store Connect resource carries among its attributes. Numbers are read as
// doubles (`get<double>()`); true and false are booleans, never numbers.
using JSONValue = nlohmann::json;

// A resource linkage: the type and id of a related resource.
struct ASCRef {
    std::string type;
    std::string id;

    bool operator==(const ASCRef&) const = default;
};

// A relationship of a resource. `data` is a single linkage or a list; absent when the answer
// carries none.
struct ASCRelationship {
    std::optional<std::variant<ASCRef, std::vector<ASCRef>>> data;

    // The single linkage, or null for a list or no linkage.
    const ASCRef* one() const;
    // The list of linkages, or null for a single one or no linkage.
    const std::vector<ASCRef>* many() const;
};

// One resource of a JSON:API document. Members beyond these are ignored.
struct ASCResource {
    std::string type;
    std::string id;
    // A JSON object when present.
    std::optional<JSONValue> attributes;
    std::optional<std::map<std::string, ASCRelationship>> relationships;

    // The attribute `name` when it is text; absent when missing, null or of another type.
    std::optional<std::string> string(std::string_view name) const;
    // The attribute `name` when it is a number.
    std::optional<double> number(std::string_view name) const;
    // The attribute `name` of any type, or null when missing.
    const JSONValue* attribute(std::string_view name) const;
    // The relationship `name`, or null when missing.
    const ASCRelationship* relationship(const std::string& name) const;
};

// One JSON:API response document.
struct ASCDoc {
    struct Links {
        std::optional<std::string> next;
    };

    // The primary data: one resource or a list of them.
    std::variant<ASCResource, std::vector<ASCResource>> data;
    std::optional<std::vector<ASCResource>> included;
    std::optional<Links> links;

    // The primary data as a list: a single resource gives a list of one.
    std::vector<ASCResource> resources() const&;
    std::vector<ASCResource> resources() &&;

    // Throws LumoError::badData when the body is not JSON or not a document ("data" missing or null,
    // a resource without "type" or "id", members of the wrong type).
    static ASCDoc decode(std::string_view body);
    static ASCDoc fromJSON(nlohmann::json&& json);
};

} // namespace lumo
