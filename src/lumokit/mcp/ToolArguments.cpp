#include "mcp/ToolArguments.h"

#include "apptext/LanguageCode.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Catalog.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;

// How many characters of refused input an error text shows.
constexpr std::size_t shownInputLength = 60;

[[noreturn]] void refuseType(const std::string& name, const char* expected, const json& value) {
    throw LumoError::badData(name + " must be " + expected + ", not " + args::sentKind(value) + ".");
}

[[noreturn]] void refuseMissing(const std::string& name) {
    throw LumoError::badData("Missing " + name);
}

// What each required text argument takes, so a blank one is answered with what to send.
std::string_view expectedValue(std::string_view key) {
    static constexpr std::pair<std::string_view, std::string_view> expected[] = {
        {"app_id", "Pass a tracked app's id; list_apps gives them."},
        {"bundle_id", "Pass the app's bundle ID; account_apps lists them."},
        {"country", "Pass a two-letter App Store country code that storefronts lists, such as us."},
        {"locale", "Pass an App Store Connect locale that storefronts lists, such as en-US or de-DE."},
        {"language", "Pass a language code such as de, es-419, zh-Hans or pt-BR."},
        {"purchase_id", "Pass an in-app purchase's id from get_app_context purchases[].id."},
        {"competitor", "Pass an App Store ID or an apps.apple.com link."},
        {"path", "Pass the absolute path of the String Catalog or Xcode project."},
        {"source", "Pass the absolute path of the folder with the captures."},
        {"device", "Pass a canvas id such as iphone or ipad."},
        {"version", "Pass the release's version, such as 2.1."},
        {"live_date", "Pass the day it went live as YYYY-MM-DD."},
        {"rationale", "Pass one or two sentences in English: why these words."},
        {"reason", "Pass one sentence saying why."},
        {"term", "Pass the term itself."},
        {"prefix", "Pass the first letters people type."},
        {"name", "Pass the name in the draft's language."},
        {"headline", "Pass the headline the screenshot shows."},
    };
    for (const auto& [name, text] : expected)
        if (name == key) return text;
    return "Give it a value.";
}

// Sent, but with nothing in it: saying "Missing" would send the agent looking for a typo in the name.
[[noreturn]] void refuseBlank(const std::string& name, std::string_view key) {
    throw LumoError::badData(name + " is empty. " + std::string(expectedValue(key)));
}

// Line breaks and tabs are the only control characters a text may hold.
bool isAllowedControl(uint8_t byte) {
    return byte == '\n' || byte == '\r' || byte == '\t';
}

std::string codePointName(unsigned scalar) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    return std::string("U+00") + hexDigits[(scalar >> 4) & 0xF] + hexDigits[scalar & 0xF];
}

// Counts scalars and finds control characters in one pass over the bytes; the JSON parser has
// already refused invalid UTF-8. The C1 controls are U+0080 to U+009F, encoded C2 80 to C2 9F.
void checkText(const std::string& name, std::string_view text, std::size_t maxLength) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<uint8_t>(text[at]);
        if ((byte & 0xC0) == 0x80) continue;
        ++count;
        const auto next = at + 1 < text.size() ? static_cast<uint8_t>(text[at + 1]) : 0;
        const bool c1 = byte == 0xC2 && next >= 0x80 && next <= 0x9F;
        if ((byte < 0x20 && !isAllowedControl(byte)) || byte == 0x7F || c1)
            throw LumoError::badData(
                name + " holds the control character " + codePointName(c1 ? next : byte) + " at character " +
                NumberText::integer(static_cast<int64_t>(count)) +
                ". Texts may hold line breaks and tabs but no other control characters.");
    }
    if (count > maxLength)
        throw LumoError::badData(
            name + " has " + NumberText::integer(static_cast<int64_t>(count)) + " characters; at most " +
            NumberText::integer(static_cast<int64_t>(maxLength)) + " are accepted. Shorten it.");
}

const std::string& checkedText(const std::string& name, const json& value, std::size_t maxLength) {
    if (!value.is_string()) refuseType(name, "a string", value);
    const auto& text = value.get_ref<const std::string&>();
    checkText(name, text, maxLength);
    return text;
}

// JSON numbers that are whole and fit 64 bits; 7.0 counts as 7.
int64_t checkedInteger(const std::string& name, const json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(INT64_MAX))
            refuseType(name, "an integer that fits in 64 bits", value);
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_number_float() || std::trunc(value.get<double>()) != value.get<double>())
        refuseType(name, "an integer", value);
    // 2^63 itself does not fit; every whole double below it does.
    const double number = value.get<double>();
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        refuseType(name, "an integer that fits in 64 bits", value);
    return static_cast<int64_t>(number);
}

std::string itemPath(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

// The array member, its size checked; null when missing.
const json* checkedArray(const std::string& name, const json* value, const char* expected,
                         std::size_t maxItems) {
    if (value == nullptr) return nullptr;
    if (!value->is_array()) refuseType(name, expected, *value);
    if (value->size() > maxItems)
        throw LumoError::badData("Pass at most " + NumberText::integer(static_cast<int64_t>(maxItems)) + " " +
                                 name + " at a time (" +
                                 NumberText::integer(static_cast<int64_t>(value->size())) +
                                 " given). Split them over several calls.");
    return value;
}

std::vector<std::string> stringItems(const std::string& name, const json* array, std::size_t maxLength) {
    std::vector<std::string> texts;
    if (array == nullptr) return texts;
    texts.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i)
        texts.push_back(checkedText(itemPath(name, i), (*array)[i], maxLength));
    return texts;
}

std::vector<args::Object> objectItems(const std::string& name, const json* array) {
    std::vector<args::Object> items;
    if (array == nullptr) return items;
    items.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto path = itemPath(name, i);
        if (!(*array)[i].is_object()) refuseType(path, "an object", (*array)[i]);
        items.emplace_back((*array)[i], std::move(path));
    }
    return items;
}

} // namespace

namespace args {

std::string Object::nameOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

const nlohmann::json* Object::member(std::string_view key) const {
    if (!value_.is_object()) return nullptr;
    const auto found = value_.find(std::string(key));
    if (found == value_.end() || found->is_null()) return nullptr;
    return &*found;
}

std::string requiredString(std::string_view key, const Object& object, std::size_t maxLength,
                           EmptyText empty) {
    const auto name = object.nameOf(key);
    const auto* value = object.member(key);
    if (value == nullptr) refuseMissing(name);
    const auto& text = checkedText(name, *value, maxLength);
    if (empty == EmptyText::absent && Text::trimmedSpaces(text).empty()) refuseBlank(name, key);
    return text;
}

std::optional<std::string> optionalString(std::string_view key, const Object& object, std::size_t maxLength,
                                          EmptyText empty) {
    const auto* value = object.member(key);
    if (value == nullptr) return std::nullopt;
    const auto& text = checkedText(object.nameOf(key), *value, maxLength);
    if (empty == EmptyText::absent && text.empty()) return std::nullopt;
    return text;
}

const std::string* sentText(std::string_view key, const Object& object) {
    const auto* value = object.member(key);
    if (value == nullptr) return nullptr;
    if (!value->is_string()) refuseType(object.nameOf(key), "a string", *value);
    return &value->get_ref<const std::string&>();
}

std::optional<bool> optionalBool(std::string_view key, const Object& object) {
    const auto* value = object.member(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) refuseType(object.nameOf(key), "true or false", *value);
    return value->get<bool>();
}

std::optional<int64_t> optionalInteger(std::string_view key, const Object& object) {
    const auto* value = object.member(key);
    if (value == nullptr) return std::nullopt;
    return checkedInteger(object.nameOf(key), *value);
}

std::optional<double> optionalNumber(std::string_view key, const Object& object) {
    const auto* value = object.member(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_number()) refuseType(object.nameOf(key), "a number", *value);
    return value->get<double>();
}

std::vector<std::string> stringArrayArgument(std::string_view key, const Object& object, std::size_t maxItems,
                                             std::size_t maxLength) {
    const auto name = object.nameOf(key);
    return stringItems(name, checkedArray(name, object.member(key), "an array of strings", maxItems),
                       maxLength);
}

std::vector<int64_t> integerArrayArgument(std::string_view key, const Object& object, std::size_t maxItems) {
    const auto name = object.nameOf(key);
    std::vector<int64_t> numbers;
    const auto* array = checkedArray(name, object.member(key), "an array of integers", maxItems);
    if (array == nullptr) return numbers;
    for (std::size_t i = 0; i < array->size(); ++i)
        numbers.push_back(checkedInteger(itemPath(name, i), (*array)[i]));
    return numbers;
}

std::vector<Object> objectArrayArgument(std::string_view key, const Object& object, std::size_t maxItems) {
    const auto name = object.nameOf(key);
    return objectItems(name, checkedArray(name, object.member(key), "an array of objects", maxItems));
}

std::vector<std::string> requiredStringArray(std::string_view key, const Object& object, std::size_t maxItems,
                                             std::size_t maxLength) {
    if (object.member(key) == nullptr) refuseMissing(object.nameOf(key));
    return stringArrayArgument(key, object, maxItems, maxLength);
}

std::vector<Object> requiredObjectArray(std::string_view key, const Object& object, std::size_t maxItems) {
    if (object.member(key) == nullptr) refuseMissing(object.nameOf(key));
    return objectArrayArgument(key, object, maxItems);
}

std::string sentKind(const json& value) {
    switch (value.type()) {
    case json::value_t::string:
        return "a string";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "an array";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return value.dump();
    default:
        return "null";
    }
}

std::string shownInput(std::string_view input) {
    auto shown = Text::graphemePrefix(input, shownInputLength);
    const bool cut = shown.size() < input.size();
    shown = Text::escapedControls(shown);
    if (cut) shown += "\u2026";
    return shown;
}

void refuseUnknownApp(std::string_view appID) {
    throw LumoError::notFound("Unknown app_id \"" + shownInput(appID) +
                              "\": no tracked app has it. list_apps gives the tracked apps and their ids.");
}

void refuseUnmatchedCountry(std::string_view country, std::vector<std::string> countries, std::string_view what,
                            std::string_view tool) {
    std::sort(countries.begin(), countries.end());
    countries.erase(std::unique(countries.begin(), countries.end()), countries.end());
    throw LumoError::notFound("No " + std::string(what) + " in " + Text::uppercased(shownInput(country)) +
                              ". The app has them in " + Text::uppercased(Text::joined(countries, ", ")) +
                              "; call " + std::string(tool) + " without country for all of them.");
}

} // namespace args

std::string matchCatalogLanguage(const std::string& requested, const std::vector<std::string>& languages,
                                 const std::string& sourceLanguage) {
    // A catalog takes any text as a language, and the owner's write would add it to the catalog.
    requireLanguageCode(requested);
    auto held = languages;
    held.push_back(sourceLanguage);
    if (std::find(held.begin(), held.end(), requested) != held.end()) return requested;
    // The catalog's own spelling wins over an equal code, and an equal code over a shorter form.
    for (const auto& language : held)
        if (canonicalLanguageCode(language) == canonicalLanguageCode(requested)) return language;
    for (const auto& language : held)
        if (sameLanguage(language, requested)) return language;
    requireKnownLanguage(requested, held);
    // A new language gets the code a catalog would use: "it" for "it-IT", but "de-CH" and "pt-BR" whole.
    const std::string canonical = canonicalLanguageCode(requested);
    const std::string cut = catalogLanguage(canonical);
    return sameLanguage(cut, canonical) ? cut : canonical;
}

std::string newLanguageNote(const std::string& language, const std::vector<std::string>& languages) {
    if (std::find(languages.begin(), languages.end(), language) != languages.end()) return {};
    const auto related = relatedLanguages(language, languages);
    return " " + language + " is new to the app's text" +
           (related.empty() ? std::string() : " (it has " + Text::joined(related, ", ") + ")") +
           ": the owner's approval adds it as a language of its own.";
}

std::optional<nlohmann::json> expectedTexts(const std::string& locale, const std::string& device,
                                            const nlohmann::json& texts, const ScreenshotCopy& copy,
                                            const std::string& sourceLocale) {
    if (texts.is_object())
        if (const auto given = texts.find(locale); given != texts.end()) return *given;
    const auto approved = copy.approvedItems(Catalog::appStoreLocale(locale).value_or(locale), sourceLocale);
    if (!approved) return std::nullopt;
    auto items = nlohmann::json::array();
    for (const auto& item : ScreenshotCopy::itemsForCanvas(*approved, device)) {
        nlohmann::json entry = {{"headline", item.headline}};
        if (item.subheadline) entry["subheadline"] = *item.subheadline;
        items.push_back(std::move(entry));
    }
    return items;
}

} // namespace lumo
