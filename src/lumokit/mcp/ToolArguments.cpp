#include "mcp/ToolArguments.h"

#include "base/LumoError.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

bool isHorizontalSpace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// The text without tabs and space separators at both ends.
std::string_view trimmedHorizontalSpace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isHorizontalSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, 0, previous, c);
        if (!isHorizontalSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

const nlohmann::json* member(const std::string& key, const nlohmann::json& arguments) {
    if (!arguments.is_object()) return nullptr;
    const auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

bool isKind(const nlohmann::json& value, args::Kind kind) {
    switch (kind) {
    case args::Kind::string:
        return value.is_string();
    case args::Kind::integer:
        return value.is_number_integer();
    case args::Kind::number:
        return value.is_number();
    case args::Kind::boolean:
        return value.is_boolean();
    case args::Kind::object:
        return value.is_object();
    }
    return false;
}

} // namespace

namespace args {

std::string requiredString(const std::string& key, const nlohmann::json& arguments) {
    const auto* value = member(key, arguments);
    if (value == nullptr || !value->is_string() ||
        trimmedHorizontalSpace(value->get_ref<const std::string&>()).empty())
        throw LumoError::badData("Missing " + key);
    return value->get<std::string>();
}

std::optional<std::string> optionalString(const std::string& key, const nlohmann::json& arguments) {
    const auto* value = member(key, arguments);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> optionalBool(const std::string& key, const nlohmann::json& arguments) {
    const auto* value = member(key, arguments);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<int64_t> optionalInteger(const std::string& key, const nlohmann::json& arguments) {
    const auto* value = member(key, arguments);
    if (value == nullptr) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value->is_number_integer()) return value->get<int64_t>();
    return std::nullopt;
}

std::vector<nlohmann::json> arrayArgument(const std::string& key, const nlohmann::json& arguments,
                                          Kind kind) {
    const auto* value = member(key, arguments);
    if (value == nullptr || !value->is_array()) return {};
    for (const auto& element : *value)
        if (!isKind(element, kind)) return {};
    return value->get<std::vector<nlohmann::json>>();
}

std::vector<std::string> stringArrayArgument(const std::string& key, const nlohmann::json& arguments) {
    std::vector<std::string> texts;
    for (const auto& element : arrayArgument(key, arguments, Kind::string))
        texts.push_back(element.get<std::string>());
    return texts;
}

std::vector<nlohmann::json> objectArrayArgument(const std::string& key, const nlohmann::json& arguments) {
    return arrayArgument(key, arguments, Kind::object);
}

} // namespace args

std::vector<std::string> reviewKeywordTerms(const std::optional<std::string>& field) {
    std::vector<std::string> terms;
    const std::string_view text = field ? std::string_view(*field) : std::string_view();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const auto term = trimmedHorizontalSpace(text.substr(start, comma - start));
        if (!term.empty()) terms.emplace_back(term);
        start = comma + 1;
    }
    return terms;
}

} // namespace lumo
