#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// One planned App Store Connect edit, complete with the exact request to send.
struct UploadStep {
    enum class Kind {
        updateNameSubtitle,
        addLanguageNameSubtitle,
        updateVersionText,
        addLanguageVersionText,
        updatePurchaseText,
        addPurchaseLanguage,
        startPurchaseVersion,
        setPrices,
    };

    std::int64_t id = 0; // position in its plan, from 0
    std::string locale;  // of the text the step changes; the base territory on a price schedule
    Kind kind = Kind::updateNameSubtitle;
    std::string method; // "PATCH" or "POST"
    std::string path;   // relative to the API base
    // What the window shows and the title is made of; price steps hold only "country" or "countries".
    std::map<std::string, std::string> fields;
    std::string body; // the JSON request body, exactly as sent
    std::optional<std::string> product;
    // On purchase steps: the purchase whose new version the step must be pointed at before sending.
    std::optional<std::string> newVersionFor;

    bool operator==(const UploadStep&) const = default;

    // The case name ("setPrices"); creation accepts exactly these eight names.
    static std::string_view rawValue(Kind kind);
    static std::optional<Kind> kindNamed(std::string_view rawValue);

    // The one-line description by which the window lists the step.
    std::string title() const;
};

} // namespace lumo

template <> struct std::hash<lumo::UploadStep> {
    std::size_t operator()(const lumo::UploadStep& step) const noexcept;
};
