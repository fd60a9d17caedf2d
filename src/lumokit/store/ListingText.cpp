#include "store/ListingText.h"

#include "base/RecordJSON.h"
#include "base/Text.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace lumo {

using namespace recordjson;

namespace {

bool isWordSeparator(UChar32 c) {
    switch (c) {
    case ',':
    case ' ':
    case ':':
    case '&':
    case '-':
    case '|':
    case '/':
    case '\t':
    case 0x2013: // en dash
    case 0x2014: // em dash
        return true;
    default:
        return u_charType(c) == U_SPACE_SEPARATOR;
    }
}

std::string clippedText(const std::string& text, std::size_t characters) {
    const std::size_t count = Text::graphemeCount(text);
    if (count <= characters) return text;
    return Text::graphemePrefix(text, characters) + "\u2026 [" + std::to_string(count) +
           " characters; ask for this draft alone to read all]";
}

} // namespace

nlohmann::json ListingText::ASOSource::toJSON() const {
    nlohmann::json json = nlohmann::json::object();
    json["locale"] = locale;
    putOptional(json, "name", name);
    putOptional(json, "subtitle", subtitle);
    putOptional(json, "keywords", keywords);
    return json;
}

ListingText::ASOSource ListingText::ASOSource::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The listing's search source";
    requireObject(json, record);
    return ASOSource{requiredText(json, record, "locale"), optionalText(json, record, "name"),
                     optionalText(json, record, "subtitle"), optionalText(json, record, "keywords")};
}

ListingText ListingText::clipped(std::size_t characters) const {
    ListingText copy = *this;
    if (copy.description) copy.description = clippedText(*copy.description, characters);
    if (copy.whatsNew) copy.whatsNew = clippedText(*copy.whatsNew, characters);
    return copy;
}

ListingText ListingText::overlaid(const std::optional<ListingText>& base) const {
    if (!base) return *this;
    ListingText merged = *base;
    if (name) merged.name = name;
    if (subtitle) merged.subtitle = subtitle;
    if (keywords) merged.keywords = keywords;
    if (promotionalText) merged.promotionalText = promotionalText;
    if (description) merged.description = description;
    if (whatsNew) merged.whatsNew = whatsNew;
    return merged;
}

ListingText::ASOSource ListingText::asoFields() const {
    return ASOSource{locale, name, subtitle, keywords};
}

std::set<std::string> ListingText::words() const {
    std::string joined = name.value_or("");
    if (name && subtitle) joined += ' ';
    joined += subtitle.value_or("");
    joined += ',';
    if (keywords) joined += *keywords;
    const std::string lower = Text::lowercased(joined);

    std::set<std::string> words;
    std::size_t start = 0;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(lower.size());
    while (offset < length) {
        const int32_t before = offset;
        UChar32 c;
        U8_NEXT(lower.data(), offset, length, c);
        if (!isWordSeparator(c)) continue;
        if (static_cast<std::size_t>(before) > start) words.insert(lower.substr(start, before - start));
        start = static_cast<std::size_t>(offset);
    }
    if (lower.size() > start) words.insert(lower.substr(start));
    return words;
}

nlohmann::json ListingText::toJSON() const {
    nlohmann::json json = nlohmann::json::object();
    if (sourceASO) json["sourceASO"] = sourceASO->toJSON();
    json["locale"] = locale;
    putOptional(json, "name", name);
    putOptional(json, "subtitle", subtitle);
    putOptional(json, "keywords", keywords);
    putOptional(json, "promotionalText", promotionalText);
    putOptional(json, "description", description);
    putOptional(json, "whatsNew", whatsNew);
    putOptional(json, "supportUrl", supportUrl);
    putOptional(json, "marketingUrl", marketingUrl);
    putOptional(json, "privacyPolicyUrl", privacyPolicyUrl);
    putOptional(json, "privacyChoicesUrl", privacyChoicesUrl);
    putOptional(json, "appInfoLocalizationID", appInfoLocalizationID);
    putOptional(json, "versionLocalizationID", versionLocalizationID);
    return json;
}

ListingText ListingText::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The listing text";
    requireObject(json, record);
    ListingText text;
    const auto source = json.find("sourceASO");
    if (source != json.end() && !source->is_null()) text.sourceASO = ASOSource::fromJSON(*source);
    text.locale = requiredText(json, record, "locale");
    text.name = optionalText(json, record, "name");
    text.subtitle = optionalText(json, record, "subtitle");
    text.keywords = optionalText(json, record, "keywords");
    text.promotionalText = optionalText(json, record, "promotionalText");
    text.description = optionalText(json, record, "description");
    text.whatsNew = optionalText(json, record, "whatsNew");
    text.supportUrl = optionalText(json, record, "supportUrl");
    text.marketingUrl = optionalText(json, record, "marketingUrl");
    text.privacyPolicyUrl = optionalText(json, record, "privacyPolicyUrl");
    text.privacyChoicesUrl = optionalText(json, record, "privacyChoicesUrl");
    text.appInfoLocalizationID = optionalText(json, record, "appInfoLocalizationID");
    text.versionLocalizationID = optionalText(json, record, "versionLocalizationID");
    return text;
}

} // namespace lumo
