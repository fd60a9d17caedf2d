#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Numbers as text, the same on every machine: no locale, no printf.
struct NumberText {
    NumberText() = delete;

    static std::string integer(std::int64_t value);
    // The shortest text that reads back as the same double: 1.5 → "1.5", 2.0 → "2", 1e21 → "1e+21".
    static std::string decimal(double value);
    // Seconds since 1970 as stored in settings: the shortest round-trip text in plain decimal
    // notation, never with an exponent (1700000000 → "1700000000").
    static std::string time(double secondsSince1970);
    // Plain decimal notation with exactly `decimals` digits after the point, rounded as printf's
    // "%.Nf" rounds (2.25 → "2.2" is the binary value's own rounding; 0.05 with 1 → "0.1").
    static std::string fixed(double value, int decimals);

    // The whole text must be the number: an optional sign and digits, nothing around them.
    static std::optional<std::int64_t> parseInteger(std::string_view text);
    // A finite decimal number with optional sign, fraction and exponent; nothing around it.
    static std::optional<double> parseDecimal(std::string_view text);
};

} // namespace lumo
