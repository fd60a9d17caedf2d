/*
 * Converts screenshot set specs, styles, layouts and single-shot inputs to and from JSON. Decoding
 * a set runs from ScreenshotSetSpec::fromJSON down through each shot to its texts, captures, style
 * and layout; encoding mirrors that path, so a key changed on one side has to change on the other.
 * Each decoder first requires an object and passes its record name along for error messages. The
 * first problem throws, so a caller gets a whole value or none. There is no shared state.
 */
#include "screenshots/ScreenshotSetSpec.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;
// Record names are the prefixes of error messages, as in: ScreenshotSetSpec.Shot: "captures" is
// missing. Nested types use a dotted name so the reader can tell which level failed.
constexpr const char* setSpecRecord = "ScreenshotSetSpec";
constexpr const char* specShotRecord = "ScreenshotSetSpec.Shot";
constexpr const char* specTextRecord = "ScreenshotSetSpec.Text";
constexpr const char* specStyleRecord = "ScreenshotStyle";
constexpr const char* specLayoutRecord = "ScreenshotLayout";

// An explicit null counts as absent, the same as no key at all. On a JSON value that isn't an
// object, find gives end(), so the answer is false rather than an exception.
bool specKeyPresent(const json& in, const char* key) {
    const auto found = in.find(key);
    return found != in.end() && !found->is_null();
}

// The result refers into the input document and must not outlive it. Absent and null give the
// "missing" message; any other non-object, such as an array, gives "must be an object".
const json& specObject(const json& in, const char* record, const char* key) {
    if (!specKeyPresent(in, key))
        throw LumoError::badData(std::string(record) + ": \"" + key + "\" is missing.");
    const json& value = in.at(key);
    if (!value.is_object())
        throw LumoError::badData(std::string(record) + ": \"" + key + "\" must be an object.");
    return value;
}

std::map<std::string, std::string> specTextMap(const json& object, const char* record, const char* key) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : object.items()) {
        // One non-string value rejects the whole map. An empty object is accepted and gives an
        // empty map.
        if (!value.is_string())
            throw LumoError::badData(std::string(record) + ": \"" + key + "\" must map names to strings.");
        values[name] = value.get<std::string>();
    }
    return values;
}

ScreenshotSetSpec::Text specTextFromJSON(const json& in) {
    recordjson::requireObject(in, specTextRecord);
    return {recordjson::requiredText(in, specTextRecord, "headline"),
            recordjson::optionalText(in, specTextRecord, "subheadline")};
}

json specTextToJSON(const ScreenshotSetSpec::Text& text) {
    json out{{"headline", text.headline}};
    recordjson::putOptional(out, "subheadline", text.subheadline);
    return out;
}

ScreenshotSetSpec::Shot shotFromJSON(const json& in) {
    recordjson::requireObject(in, specShotRecord);
    ScreenshotSetSpec::Shot shot;
    // Captures and text are the two objects a shot can't do without; either may be empty, but
    // neither may be absent or null.
    shot.captures = specTextMap(specObject(in, specShotRecord, "captures"), specShotRecord, "captures");
    for (const auto& [locale, text] : specObject(in, specShotRecord, "text").items())
        shot.text[locale] = specTextFromJSON(text);
    // The JSON key is "template", which C++ reserves, hence the member's different name.
    shot.templateID = recordjson::optionalText(in, specShotRecord, "template");
    if (specKeyPresent(in, "nextPages")) {
        // The map is created before the loop so that an empty "nextPages" object decodes to an
        // empty map, which compares unequal to a shot without the key.
        auto& pages = shot.nextPages.emplace();
        for (const auto& [locale, list] : specObject(in, specShotRecord, "nextPages").items()) {
            if (!list.is_array())
                throw LumoError::badData("ScreenshotSetSpec.Shot: \"nextPages\" must hold arrays.");
            // A locale's entry is made by its first page, so {"de": []} adds no entry for "de".
            // Page order follows the array.
            for (const auto& page : list)
                pages[locale].push_back(specTextFromJSON(page));
        }
    }
    if (specKeyPresent(in, "secondCaptures"))
        shot.secondCaptures =
            specTextMap(specObject(in, specShotRecord, "secondCaptures"), specShotRecord, "secondCaptures");
    if (specKeyPresent(in, "style")) shot.style = ScreenshotStyle::fromJSON(in.at("style"));
    return shot;
}

json shotToJSON(const ScreenshotSetSpec::Shot& shot) {
    // Starting from an object matters when a shot has no text: a default json would be null, which
    // shotFromJSON reports as a missing key instead of reading it as empty.
    json text = json::object();
    for (const auto& [locale, words] : shot.text)
        text[locale] = specTextToJSON(words);
    json out{{"captures", shot.captures}, {"text", std::move(text)}};
    recordjson::putOptional(out, "template", shot.templateID);
    if (shot.nextPages) {
        json pages = json::object();
        for (const auto& [locale, list] : *shot.nextPages) {
            // An explicit array keeps a locale with no pages as [] rather than null, which the
            // decoder refuses because it isn't an array.
            json entries = json::array();
            for (const auto& page : list)
                entries.push_back(specTextToJSON(page));
            pages[locale] = std::move(entries);
        }
        out["nextPages"] = std::move(pages);
    }
    recordjson::putOptional(out, "secondCaptures", shot.secondCaptures);
    if (shot.style) out["style"] = shot.style->toJSON();
    return out;
}

// The layout's numbers, in the order of the record.
template <typename Visit> void eachLayoutNumber(Visit&& visit, auto& layout) {
    // Reading and writing both go through this list, so a number added here is handled in both
    // directions. The layout parameter is deduced const for toJSON and mutable for fromJSON, which
    // lets one visitor read the optionals and the other assign them. The boolean textOverImage
    // doesn't fit the visitors' type and is handled separately by both callers.
    visit("screenTop", layout.screenTop);
    visit("screenWidth", layout.screenWidth);
    visit("frameWidth", layout.frameWidth);
    visit("cornerRadius", layout.cornerRadius);
    visit("shadowOpacity", layout.shadowOpacity);
    visit("textTop", layout.textTop);
    visit("headlineSize", layout.headlineSize);
    visit("subheadlineSize", layout.subheadlineSize);
    visit("headlineLineHeight", layout.headlineLineHeight);
    visit("subheadlineGap", layout.subheadlineGap);
    visit("headlineTracking", layout.headlineTracking);
    visit("subheadlineTracking", layout.subheadlineTracking);
    visit("textWidth", layout.textWidth);
    visit("textHeight", layout.textHeight);
    visit("textInset", layout.textInset);
}

} // namespace

json ScreenshotLayout::toJSON() const {
    // A layout with no numbers still has to be an object, since the style decoder takes a null
    // "layout" for no layout at all.
    json out = json::object();
    eachLayoutNumber([&](const char* key,
                         const std::optional<double>& value) { recordjson::putOptional(out, key, value); },
                     *this);
    recordjson::putOptional(out, "textOverImage", textOverImage);
    return out;
}

ScreenshotLayout ScreenshotLayout::fromJSON(const json& in) {
    recordjson::requireObject(in, specLayoutRecord);
    ScreenshotLayout layout;
    eachLayoutNumber(
        [&](const char* key, std::optional<double>& value) {
            // The visitor's reference is the layout's own member, so this assignment fills the
            // field paired with the key.
            value = recordjson::optionalNumber(in, specLayoutRecord, key);
        },
        layout);
    layout.textOverImage = recordjson::optionalBool(in, specLayoutRecord, "textOverImage");
    return layout;
}

json ScreenshotStyle::toJSON() const {
    // These five are written even when they equal the defaults, so stored JSON keeps its look if a
    // default changes later.
    json out{{"background", background},
             {"headlineColor", headlineColor},
             {"subheadlineColor", subheadlineColor},
             {"frameColor", frameColor},
             {"textAlignment", textAlignment}};
    recordjson::putOptional(out, "backgroundImage", backgroundImage);
    recordjson::putOptional(out, "headlineFont", headlineFont);
    if (layout) out["layout"] = layout->toJSON();
    return out;
}

ScreenshotStyle ScreenshotStyle::fromJSON(const json& in) {
    recordjson::requireObject(in, specStyleRecord);
    ScreenshotStyle style;
    // Without a usable key the two default colours stay; requiredTexts is reached only when there
    // is a value to read.
    if (specKeyPresent(in, "background"))
        style.background = recordjson::requiredTexts(in, specStyleRecord, "background");
    style.backgroundImage = recordjson::optionalText(in, specStyleRecord, "backgroundImage");
    // The fallback is the member's own initial value, so defaults live only in the header. For
    // example, {} leaves headlineColor at "#FFFFFF".
    style.headlineColor =
        recordjson::optionalText(in, specStyleRecord, "headlineColor").value_or(style.headlineColor);
    style.subheadlineColor =
        recordjson::optionalText(in, specStyleRecord, "subheadlineColor").value_or(style.subheadlineColor);
    style.frameColor = recordjson::optionalText(in, specStyleRecord, "frameColor").value_or(style.frameColor);
    style.textAlignment =
        recordjson::optionalText(in, specStyleRecord, "textAlignment").value_or(style.textAlignment);
    style.headlineFont = recordjson::optionalText(in, specStyleRecord, "headlineFont");
    // An empty "layout" object gives a style that has a layout with nothing set, which is
    // different from having none.
    if (specKeyPresent(in, "layout")) style.layout = ScreenshotLayout::fromJSON(in.at("layout"));
    return style;
}

json ScreenshotSetSpec::toJSON() const {
    json shotList = json::array();
    for (const auto& shot : shots)
        shotList.push_back(shotToJSON(shot));
    json out{{"devices", devices}, {"shots", std::move(shotList)}};
    if (style) out["style"] = style->toJSON();
    return out;
}

ScreenshotSetSpec ScreenshotSetSpec::fromJSON(const json& in) {
    recordjson::requireObject(in, setSpecRecord);
    ScreenshotSetSpec shotSet;
    // The style is decoded before devices and shots, so its error is the one reported when several
    // parts are bad.
    if (specKeyPresent(in, "style")) shotSet.style = ScreenshotStyle::fromJSON(in.at("style"));
    shotSet.devices = recordjson::requiredTexts(in, setSpecRecord, "devices");
    // Array order becomes the order of the shots vector, and toJSON writes it back unchanged.
    for (const auto& shot : recordjson::requiredArray(in, setSpecRecord, "shots"))
        shotSet.shots.push_back(shotFromJSON(shot));
    return shotSet;
}

json ScreenshotShot::toJSON() const {
    json out{{"capture", capture}, {"headline", headline}, {"template", templateID}};
    recordjson::putOptional(out, "subheadline", subheadline);
    recordjson::putOptional(out, "secondCapture", secondCapture);
    return out;
}

// The template is required here, unlike in a spec's shot. The "framed" default of the struct
// serves only shots built in code.
ScreenshotShot ScreenshotShot::fromJSON(const json& in) {
    static constexpr const char* record = "ScreenshotShot";
    recordjson::requireObject(in, record);
    // The values fill the struct by position, so their order must match the member order in the
    // header; three of them are plain strings that the compiler can't tell apart.
    return {recordjson::requiredText(in, record, "capture"), recordjson::requiredText(in, record, "headline"),
            recordjson::optionalText(in, record, "subheadline"),
            recordjson::requiredText(in, record, "template"),
            recordjson::optionalText(in, record, "secondCapture")};
}

} // namespace lumo
