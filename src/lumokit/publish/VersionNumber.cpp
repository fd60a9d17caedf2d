#include "publish/VersionNumber.h"

#include "base/Text.h"

#include <algorithm>
#include <optional>

namespace lumo {

namespace {

bool versionIsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An integer of any length: its sign and its digits without leading zeros ("0" for zero).
struct VersionPart {
    bool negative = false;
    std::string digits = "0";

    bool operator==(const VersionPart&) const = default;
};

// An optional sign and ASCII digits, else nothing.
std::optional<VersionPart> versionPart(std::string_view text) {
    VersionPart part;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        part.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), versionIsDigit)) return std::nullopt;
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
    part.digits = std::string(text.substr(first));
    if (part.digits == "0") part.negative = false;
    return part;
}

bool versionPartLower(const VersionPart& a, const VersionPart& b) {
    if (a.negative != b.negative) return a.negative;
    const bool smallerMagnitude =
        a.digits.size() != b.digits.size() ? a.digits.size() < b.digits.size() : a.digits < b.digits;
    const bool equalMagnitude = a.digits == b.digits;
    return !equalMagnitude && (a.negative ? !smallerMagnitude : smallerMagnitude);
}

std::vector<VersionPart> versionValues(std::string_view version, bool keepNonIntegers) {
    std::vector<VersionPart> values;
    for (const std::string& text : Text::split(version, '.')) {
        if (text.empty()) continue;
        const auto part = versionPart(text);
        if (part)
            values.push_back(*part);
        else if (keepNonIntegers)
            values.emplace_back();
    }
    return values;
}

// Adds or takes one away from the digits, written without leading zeros.
std::string versionDigitsStep(std::string digits, bool up) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (up && *digit != '9') {
            ++*digit;
            return digits;
        }
        if (!up && *digit != '0') {
            --*digit;
            const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
            return digits.substr(first);
        }
        *digit = up ? '0' : '9';
    }
    return "1" + digits;
}

std::string versionPartPlusOne(const VersionPart& part) {
    if (!part.negative) return versionDigitsStep(part.digits, true);
    const std::string magnitude = versionDigitsStep(part.digits, false);
    return magnitude == "0" ? magnitude : "-" + magnitude;
}

} // namespace

bool VersionNumber::parse(std::string_view text) {
    const std::vector<std::string> parts = Text::split(text, '.');
    if (parts.empty() || parts.size() > 3) return false;
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), versionIsDigit);
    });
}

bool VersionNumber::isLower(std::string_view a, std::string_view b) {
    const std::vector<VersionPart> left = versionValues(a, true);
    const std::vector<VersionPart> right = versionValues(b, true);
    const VersionPart zero;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const VersionPart& x = i < left.size() ? left[i] : zero;
        const VersionPart& y = i < right.size() ? right[i] : zero;
        if (x != y) return versionPartLower(x, y);
    }
    return false;
}

std::string VersionNumber::next(const std::vector<std::string>& versions) {
    if (versions.empty()) return "1.0";
    const std::string* highest = &versions.front();
    for (const std::string& version : versions)
        if (isLower(*highest, version)) highest = &version;
    std::vector<VersionPart> values = versionValues(*highest, false);
    if (values.empty()) return "1.0";
    if (values.size() == 1) values.emplace_back();
    std::vector<std::string> parts;
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        parts.push_back((values[i].negative ? "-" : "") + values[i].digits);
    parts.push_back(versionPartPlusOne(values.back()));
    return Text::joined(parts, ".");
}

} // namespace lumo
