#pragma once

#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotTemplate.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Everything an agent needs to design an app's localized screenshots, in one record.
struct ScreenshotBrief {
    struct Word {
        std::string term;
        std::optional<std::string> meaning; // only for words of a draft
        bool operator==(const Word&) const = default;
    };

    struct Language {
        std::string locale;
        std::string language; // the catalog's name, or the code
        bool rightToLeft = false;
        std::optional<std::string> subtitle;
        std::vector<Word> searchWords;
        std::string status; // "live listing", "approved" or "draft (may change)"
        bool operator==(const Language&) const = default;
    };

    std::string app;
    std::string folder;
    std::string layout;
    std::vector<ScreenshotDevice> devices;
    std::string templateID; // "template" in JSON
    std::vector<ScreenshotTemplate> templates;
    std::vector<Language> languages; // the primary locale first, then by code
    std::vector<std::string> rules;

    bool operator==(const ScreenshotBrief&) const = default;

    // {"app", "folder", "layout", "devices", "template", "templates", "languages", "rules"}.
    nlohmann::json toJSON() const;
    static ScreenshotBrief fromJSON(const nlohmann::json& json);
};

} // namespace lumo
