#include "base/NumberText.h"

#include <charconv>
#include <cmath>

namespace lumo {

namespace {

template <typename Number, typename... Format> std::string write(Number value, Format... format) {
    char buffer[400]; // fixed notation of the largest double needs 309 digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return std::string(buffer, result.ptr);
}

// from_chars takes no leading "+"; a text may carry one.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') return text.substr(1);
    return text;
}

} // namespace

std::string NumberText::integer(std::int64_t value) {
    return write(value);
}

std::string NumberText::decimal(double value) {
    return write(value);
}

std::string NumberText::time(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) return write(secondsSince1970);
    return write(secondsSince1970, std::chars_format::fixed);
}

std::string NumberText::fixed(double value, int decimals) {
    return write(value, std::chars_format::fixed, decimals);
}

std::optional<std::int64_t> NumberText::parseInteger(std::string_view text) {
    text = withoutPlus(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> NumberText::parseDecimal(std::string_view text) {
    text = withoutPlus(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace lumo
