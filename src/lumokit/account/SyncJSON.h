#pragma once

#include "account/CanonicalJSONWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumo {

// A JSON value as the sync compares and hashes it: every number is a double, objects have no
// member order of their own (they are kept in canonical key order), and the canonical text is
// byte for byte the one the web service hashes.
class SyncJSON {
public:
    struct KeyOrder {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return CanonicalJSONWriter::keyPrecedes(a, b);
        }
    };
    using Array = std::vector<SyncJSON>;
    using Object = std::map<std::string, SyncJSON, KeyOrder>;

    // In declaration order; the position also seeds the hash.
    enum class Kind { null, boolean, number, string, array, object };

    SyncJSON() = default; // null
    static SyncJSON boolean(bool value) { return SyncJSON(Value(value)); }
    static SyncJSON number(double value) { return SyncJSON(Value(value)); }
    static SyncJSON string(std::string value) { return SyncJSON(Value(std::move(value))); }
    static SyncJSON array(Array elements) { return SyncJSON(Value(std::move(elements))); }
    static SyncJSON object(Object members) { return SyncJSON(Value(std::move(members))); }
    // An object or array held as its canonical text alone (it must be one); the members are
    // parsed out of it only when something looks inside, so writing and hashing cost no tree.
    static SyncJSON canonical(std::string text);
    // The text of a value made by canonical(), to be written over in place with another canonical
    // text, when nothing else shares the value and nothing looked inside it; otherwise none.
    static std::string* rewritableCanonicalText(SyncJSON& value);

    // The record fields' conversions: an absent argument gives null; a date (seconds since 1970)
    // becomes its time text.
    static SyncJSON fromInt(std::optional<std::int64_t> value);
    static SyncJSON fromDouble(std::optional<double> value);
    static SyncJSON fromString(std::optional<std::string> value);
    static SyncJSON fromDate(std::optional<double> secondsSince1970);

    // None when the text is absent or not JSON; a bare scalar at the top level is allowed.
    static std::optional<SyncJSON> parse(std::optional<std::string_view> text);
    static SyncJSON fromJSON(const nlohmann::json& value);
    // Integral numbers below 9e15 in magnitude become integers, others stay doubles.
    nlohmann::json toJSON() const;

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }
    const SyncJSON* lookup(std::string_view key) const;
    std::optional<std::string> stringValue() const;
    std::optional<double> numberValue() const;
    // Toward zero; values beyond the 64-bit range are clamped to its ends, NaN gives none.
    std::optional<std::int64_t> intValue() const;
    std::optional<bool> boolValue() const;
    const Array* arrayValue() const { return std::get_if<Array>(&tree().value_); }
    const Object* objectValue() const { return std::get_if<Object>(&tree().value_); }

    void writeCanonical(std::string& out) const;
    std::string canonicalText() const;
    std::string contentHash() const;
    static bool keyPrecedes(std::string_view first, std::string_view second) {
        return CanonicalJSONWriter::keyPrecedes(first, second);
    }

    // Same case and equal payloads; numbers by double equality (0 equals -0).
    bool operator==(const SyncJSON& other) const;
    size_t hashValue() const;

private:
    struct Flat;
    using Value = std::variant<std::monostate, bool, double, std::string, Array, Object, std::shared_ptr<const Flat>>;
    explicit SyncJSON(Value value) : value_(std::move(value)) {}
    // This value, or for a flat one the tree parsed from its text.
    const SyncJSON& tree() const;

    Value value_;
};

} // namespace lumo

template <> struct std::hash<lumo::SyncJSON> {
    size_t operator()(const lumo::SyncJSON& value) const { return value.hashValue(); }
};
