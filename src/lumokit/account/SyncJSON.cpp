#include "account/SyncJSON.h"

#include "account/SyncHash.h"
#include "account/SyncTime.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

void hashCombine(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

struct SyncJSON::Flat {
    std::string text;
    mutable std::once_flag parsed;
    mutable SyncJSON tree;
    mutable bool treeRead = false;
};

SyncJSON SyncJSON::canonical(std::string text) {
    auto flat = std::make_shared<Flat>();
    flat->text = std::move(text);
    return SyncJSON(Value(std::shared_ptr<const Flat>(std::move(flat))));
}

std::string* SyncJSON::rewritableCanonicalText(SyncJSON& value) {
    auto* flat = std::get_if<std::shared_ptr<const Flat>>(&value.value_);
    if (flat == nullptr || flat->use_count() != 1 || (*flat)->treeRead) return nullptr;
    // Made by canonical() as a non-const object, held nowhere else, and with no tree to go stale.
    return &const_cast<Flat&>(**flat).text;
}

const SyncJSON& SyncJSON::tree() const {
    const auto* flat = std::get_if<std::shared_ptr<const Flat>>(&value_);
    if (flat == nullptr) return *this;
    const Flat& held = **flat;
    std::call_once(held.parsed, [&] {
        held.tree = parse(held.text).value_or(SyncJSON());
        held.treeRead = true;
    });
    return held.tree;
}

SyncJSON::Kind SyncJSON::kind() const {
    if (const auto* flat = std::get_if<std::shared_ptr<const Flat>>(&value_))
        return (*flat)->text.starts_with('[') ? Kind::array : Kind::object;
    return static_cast<Kind>(value_.index());
}

SyncJSON SyncJSON::fromInt(std::optional<std::int64_t> value) {
    return value ? number(static_cast<double>(*value)) : SyncJSON();
}

SyncJSON SyncJSON::fromDouble(std::optional<double> value) {
    return value ? number(*value) : SyncJSON();
}

SyncJSON SyncJSON::fromString(std::optional<std::string> value) {
    return value ? string(std::move(*value)) : SyncJSON();
}

SyncJSON SyncJSON::fromDate(std::optional<double> secondsSince1970) {
    return secondsSince1970 ? string(SyncTime::string(*secondsSince1970)) : SyncJSON();
}

std::optional<SyncJSON> SyncJSON::parse(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return fromJSON(parsed);
}

SyncJSON SyncJSON::fromJSON(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return boolean(value.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return number(value.get<double>());
    case nlohmann::json::value_t::string:
        return string(value.get<std::string>());
    case nlohmann::json::value_t::array: {
        Array elements;
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(fromJSON(element));
        return array(std::move(elements));
    }
    case nlohmann::json::value_t::object: {
        Object members;
        for (const auto& [key, member] : value.items())
            members.insert_or_assign(key, fromJSON(member));
        return object(std::move(members));
    }
    default:
        return SyncJSON();
    }
}

nlohmann::json SyncJSON::toJSON() const {
    if (&tree() != this) return tree().toJSON();
    switch (kind()) {
    case Kind::null:
        return nullptr;
    case Kind::boolean:
        return std::get<bool>(value_);
    case Kind::number: {
        const double x = std::get<double>(value_);
        if (std::round(x) == x && std::fabs(x) < 9e15) return static_cast<std::int64_t>(x);
        return x;
    }
    case Kind::string:
        return std::get<std::string>(value_);
    case Kind::array: {
        auto result = nlohmann::json::array();
        for (const auto& element : std::get<Array>(value_))
            result.push_back(element.toJSON());
        return result;
    }
    case Kind::object: {
        auto result = nlohmann::json::object();
        for (const auto& [key, member] : std::get<Object>(value_))
            result[key] = member.toJSON();
        return result;
    }
    }
    return nullptr;
}

const SyncJSON* SyncJSON::lookup(std::string_view key) const {
    const auto* members = objectValue();
    if (members == nullptr) return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

std::optional<std::string> SyncJSON::stringValue() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    return std::nullopt;
}

std::optional<double> SyncJSON::numberValue() const {
    if (const auto* x = std::get_if<double>(&value_)) return *x;
    return std::nullopt;
}

std::optional<std::int64_t> SyncJSON::intValue() const {
    const auto x = numberValue();
    if (!x || std::isnan(*x)) return std::nullopt;
    // 2^63 is exactly representable; anything at or beyond it (or below -2^63) is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (*x >= limit) return std::numeric_limits<std::int64_t>::max();
    if (*x < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*x);
}

std::optional<bool> SyncJSON::boolValue() const {
    if (const auto* flag = std::get_if<bool>(&value_)) return *flag;
    return std::nullopt;
}

void SyncJSON::writeCanonical(std::string& out) const {
    if (const auto* flat = std::get_if<std::shared_ptr<const Flat>>(&value_)) {
        out += (*flat)->text;
        return;
    }
    switch (kind()) {
    case Kind::null:
        out += "null";
        return;
    case Kind::boolean:
        out += std::get<bool>(value_) ? "true" : "false";
        return;
    case Kind::number:
        CanonicalJSONWriter::appendNumber(out, std::get<double>(value_));
        return;
    case Kind::string:
        CanonicalJSONWriter::appendString(out, std::get<std::string>(value_));
        return;
    case Kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : std::get<Array>(value_)) {
            if (!first) out += ',';
            first = false;
            element.writeCanonical(out);
        }
        out += ']';
        return;
    }
    case Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : std::get<Object>(value_)) {
            if (!first) out += ',';
            first = false;
            CanonicalJSONWriter::appendString(out, key);
            out += ':';
            member.writeCanonical(out);
        }
        out += '}';
        return;
    }
    }
}

std::string SyncJSON::canonicalText() const {
    std::string out;
    writeCanonical(out);
    return out;
}

std::string SyncJSON::contentHash() const {
    if (const auto* flat = std::get_if<std::shared_ptr<const Flat>>(&value_)) return SyncHash::hex((*flat)->text);
    return SyncHash::hex(canonicalText());
}

bool SyncJSON::operator==(const SyncJSON& other) const {
    if (&tree() != this || &other.tree() != &other) return tree() == other.tree();
    return value_ == other.value_;
}

size_t SyncJSON::hashValue() const {
    if (&tree() != this) return tree().hashValue();
    size_t seed = value_.index();
    switch (kind()) {
    case Kind::null:
        break;
    case Kind::boolean:
        hashCombine(seed, std::hash<bool>()(std::get<bool>(value_)));
        break;
    case Kind::number: {
        const double x = std::get<double>(value_);
        hashCombine(seed, std::hash<double>()(x == 0 ? 0.0 : x));
        break;
    }
    case Kind::string:
        hashCombine(seed, std::hash<std::string>()(std::get<std::string>(value_)));
        break;
    case Kind::array:
        for (const auto& element : std::get<Array>(value_))
            hashCombine(seed, element.hashValue());
        break;
    case Kind::object:
        for (const auto& [key, member] : std::get<Object>(value_)) {
            hashCombine(seed, std::hash<std::string>()(key));
            hashCombine(seed, member.hashValue());
        }
        break;
    }
    return seed;
}

} // namespace lumo
