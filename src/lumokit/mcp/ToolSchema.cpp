/*
 * Builds the JSON Schema fragments that describe tool arguments. Scalar properties all start in
 * typed, which settles the type and the optional description. The list makers wrap an element
 * schema through arrayOf, and inputSchema closes a set of properties into an object, either for a
 * whole tool or for an object nested in one. Each call returns a new value and nothing is shared,
 * so calls can be nested in any order.
 */
#include "mcp/ToolSchema.h"

namespace lumo::schema {

namespace {

// An empty description adds no member, so typed("string", {}) gives just {"type":"string"}, the
// form used for array elements.
nlohmann::json typed(const char* type, const std::string& description) {
    nlohmann::json property = {{"type", type}};
    if (!description.empty()) property["description"] = description;
    return property;
}

} // namespace

// Braces left empty by a caller arrive as a JSON null, which is turned into {} here so that
// "properties" is an object even for a tool without arguments. An empty `required` is written as
// [].
nlohmann::json inputSchema(nlohmann::json properties, const std::vector<std::string>& required) {
    return {{"type", "object"},
            {"properties", properties.is_null() ? nlohmann::json::object() : std::move(properties)},
            {"required", required}};
}

nlohmann::json string(const std::string& description) {
    return typed("string", description);
}

nlohmann::json stringEnum(const std::vector<std::string>& values, const std::string& description) {
    auto property = typed("string", description);
    property["enum"] = values;
    return property;
}

nlohmann::json integer(const std::string& description) {
    return typed("integer", description);
}
nlohmann::json number(const std::string& description) {
    return typed("number", description);
}
nlohmann::json boolean(const std::string& description) {
    return typed("boolean", description);
}
nlohmann::json object(const std::string& description) {
    return typed("object", description);
}

// The description goes on the array and not on its elements.
nlohmann::json stringArray(const std::string& description) {
    return arrayOf(typed("string", {}), description);
}
nlohmann::json integerArray(const std::string& description) {
    return arrayOf(typed("integer", {}), description);
}
nlohmann::json bareObjectArray(const std::string& description) {
    return arrayOf(typed("object", {}), description);
}

nlohmann::json arrayOf(nlohmann::json items, const std::string& description) {
    auto property = typed("array", description);
    property["items"] = std::move(items);
    return property;
}

// Nothing is required, so a note may carry any subset of the four texts.
nlohmann::json keywordNoteItem() {
    return inputSchema({{"term", string()}, {"meaning", string()}, {"sounds", string()}, {"idea", string()}},
                       {});
}

// The schema limits `reason` to three fixed values, while leaving out any of the members is still
// valid.
nlohmann::json englishOKItem() {
    return inputSchema({{"term", string()},
                        {"reason", stringEnum({"name", "local_word", "searched_in_english"})},
                        {"why", string()}},
                       {});
}

nlohmann::json keepAsIs() {
    return string("Only when Lumo's punctuation/spacing/name check flags something you mean on purpose: why");
}

} // namespace lumo::schema
