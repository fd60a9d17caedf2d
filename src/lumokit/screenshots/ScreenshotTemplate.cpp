/*
 * Holds the fixed catalogue of screenshot templates and the fixed rule texts, and converts a
 * template to and from JSON. Both lists are built on the first call and handed out by const
 * reference, so callers share one copy that stays valid until the program ends.
 */
#include "screenshots/ScreenshotTemplate.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

nlohmann::json ScreenshotTemplate::toJSON() const {
    return {{"id", id}, {"name", name}, {"description", description}, {"isDefault", isDefault}};
}

ScreenshotTemplate ScreenshotTemplate::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    static constexpr const char* record = "ScreenshotTemplate";
    requireObject(json, record);
    // Positional initialisation: the order must follow the struct's members. Swapping two of the
    // three texts would still compile.
    return {requiredText(json, record, "id"), requiredText(json, record, "name"),
            requiredText(json, record, "description"), requiredBool(json, record, "isDefault")};
}

const std::vector<ScreenshotTemplate>& ScreenshotTemplate::all() {
    // The entry flagged true must stay the one whose id equals defaultID, since nothing here ties
    // the two together. Exactly one entry carries the flag.
    static const std::vector<ScreenshotTemplate> templates{
        {"framed", "App with headline",
         "The app's screen fills about 75% of the image, on a custom background (a unique image is fine). Headline and subheadline above it.",
         true},
        {"panorama", "Panorama",
         "One device laid diagonally across two or three screenshots, with the background running through, so the set reads as one strip.",
         false},
        {"full-bleed", "Full screen",
         "The app's screen edge to edge, no device frame, with a short headline on a band at the top.",
         false},
        {"duo", "Two screens",
         "Two app screens under one headline: side by side in landscape, overlapping in portrait. "
         "Good for landscape iPad and iPhone Duo open.",
         false},
    };
    return templates;
}

const std::vector<std::string>& ScreenshotRules::text() {
    static const std::vector<std::string> rules{
        "1 to 10 images per language and App Store display (portrait and landscape of one display share the 10), PNG or JPEG, exact pixel sizes listed, no transparency.",
        "Use the template named in \"template\" (its description says how). For \"framed\": the app screen fills about 75% of the image, on a custom background, with a headline and subheadline.",
        "Design in any style. "
        "Headlines should use the language's subtitle or search words; write them natively, not word-for-word.",
        "Right-to-left languages need mirrored layouts. "
        "Use the exact locale codes listed here (ar-SA, not ar).",
        "Japanese, Chinese and Korean have no spaces: put \\n where each headline line should break. "
        "When a headline doesn't fit on one line, Lumo breaks after its first \u3001\uFF0C\u3002 on its own. "
        "Keep normal punctuation; never drop it to control line breaks.",
        "Keep headlines short: Lumo shrinks long ones and reports any that still don't fit; those block the set.",
        "Keep the same screen order in every language so they line up.",
        "Call check_screenshots when done. Lumo never uploads until the owner approves.",
    };
    return rules;
}

} // namespace lumo
