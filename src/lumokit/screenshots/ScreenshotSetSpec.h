#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Numbers that replace a template's own geometry and type sizes; every one optional. A style
// either has a layout (however empty) or none, and the drawing tells the two apart.
struct ScreenshotLayout {
    std::optional<double> screenTop, screenWidth, frameWidth, cornerRadius, shadowOpacity, textTop;
    std::optional<double> headlineSize, subheadlineSize, headlineLineHeight, subheadlineGap;
    std::optional<double> headlineTracking, subheadlineTracking;
    std::optional<bool> textOverImage;
    std::optional<double> textWidth, textHeight, textInset;

    bool operator==(const ScreenshotLayout&) const = default;
    nlohmann::json toJSON() const;
    static ScreenshotLayout fromJSON(const nlohmann::json& json);
};

// The look of a shot. Missing keys take the defaults below when decoding.
struct ScreenshotStyle {
    std::vector<std::string> background{"#0E3B37", "#0A2724"};
    std::optional<std::string> backgroundImage;
    std::string headlineColor = "#FFFFFF";
    std::string subheadlineColor = "#CFE7E2";
    std::string frameColor = "#050607";
    std::string textAlignment = "leading";
    std::optional<std::string> headlineFont;
    std::optional<ScreenshotLayout> layout;

    bool operator==(const ScreenshotStyle&) const = default;
    nlohmann::json toJSON() const;
    static ScreenshotStyle fromJSON(const nlohmann::json& json);
};

// What an agent hands the renderer: canvases, and the shots in App Store order.
struct ScreenshotSetSpec {
    // The words of one shot (or panorama page) in one locale.
    struct Text {
        std::string headline; // "\n" is a manual line break
        std::optional<std::string> subheadline;
        bool operator==(const Text&) const = default;
    };

    struct Shot {
        std::map<std::string, std::string> captures; // device id -> capture path ("{locale}", "~" allowed)
        std::map<std::string, Text> text;            // locale -> words
        std::optional<std::string> templateID;       // "template"; absent draws "framed"
        std::optional<std::map<std::string, std::vector<Text>>> nextPages;
        std::optional<std::map<std::string, std::string>> secondCaptures;
        std::optional<ScreenshotStyle> style; // replaces the set's style whole
        bool operator==(const Shot&) const = default;
    };

    std::optional<ScreenshotStyle> style;
    std::vector<std::string> devices;
    std::vector<Shot> shots;

    bool operator==(const ScreenshotSetSpec&) const = default;

    nlohmann::json toJSON() const;
    // Keys are case-sensitive; unknown keys are ignored; null is absent. A missing required key or
    // a value of the wrong type throws LumoError::badData naming the record and key.
    static ScreenshotSetSpec fromJSON(const nlohmann::json& json);
};

// The per-shot drawing's input for one shot, canvas and locale.
struct ScreenshotShot {
    std::string capture; // placeholder replaced; empty when only measuring
    std::string headline;
    std::optional<std::string> subheadline;
    std::string templateID = "framed";
    std::optional<std::string> secondCapture;

    bool operator==(const ScreenshotShot&) const = default;
    // {"capture", "headline", "subheadline", "template", "secondCapture"}.
    nlohmann::json toJSON() const;
    static ScreenshotShot fromJSON(const nlohmann::json& json);
};

// One drawn page.
struct RenderResult {
    std::string png;                // the PNG file's bytes
    std::vector<std::string> notes; // for the agent, in the order made
};

} // namespace lumo
