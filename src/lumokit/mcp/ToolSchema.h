#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::schema {

// {"type":"object","properties":...,"required":[...]}: a tool's input schema, and every object
// schema nested in one. "required" is always present.
nlohmann::json inputSchema(nlohmann::json properties, const std::vector<std::string>& required);

// Property schemas; an empty description leaves the "description" member out.
nlohmann::json string(const std::string& description = {});
nlohmann::json stringEnum(const std::vector<std::string>& values, const std::string& description = {});
nlohmann::json integer(const std::string& description = {});
nlohmann::json number(const std::string& description = {});
nlohmann::json boolean(const std::string& description = {});
// An open object whose members the tool reads itself.
nlohmann::json object(const std::string& description = {});
nlohmann::json stringArray(const std::string& description = {});
nlohmann::json integerArray(const std::string& description = {});
nlohmann::json bareObjectArray(const std::string& description = {});
nlohmann::json arrayOf(nlohmann::json items, const std::string& description = {});

// Item and property schemas that several tools share.

// One keyword note: {term, meaning, sounds, idea}.
nlohmann::json keywordNoteItem();
// One English word kept on purpose outside English: {term, reason, why}.
nlohmann::json englishOKItem();
// The "keep_as_is" text of the tools whose texts go through the typography check.
nlohmann::json keepAsIs();

} // namespace lumo::schema
