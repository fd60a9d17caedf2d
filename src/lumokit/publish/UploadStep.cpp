#include "publish/UploadStep.h"

#include "base/LocaleData.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace lumo {

namespace {

constexpr std::array<std::string_view, 8> uploadKindNames{
    "updateNameSubtitle",  "addLanguageNameSubtitle", "updateVersionText",    "addLanguageVersionText",
    "updatePurchaseText",  "addPurchaseLanguage",     "startPurchaseVersion", "setPrices"};

std::string_view uploadFieldLabel(const std::string& key) {
    static const std::map<std::string, std::string_view, std::less<>> labels{
        {"name", "name"},
        {"subtitle", "subtitle"},
        {"keywords", "keywords"},
        {"description", "description"},
        {"promotionalText", "promo text"},
        {"whatsNew", "what's new"},
        {"supportUrl", "support link"},
        {"marketingUrl", "marketing link"},
        {"privacyPolicyUrl", "privacy policy link"},
        {"privacyChoicesUrl", "privacy choices link"}};
    const auto found = labels.find(key);
    return found == labels.end() ? std::string_view(key) : found->second;
}

// The labels of the fields but "locale", in key order (the map's order), joined by ", ".
std::string uploadLabelList(const std::map<std::string, std::string>& fields) {
    std::string list;
    for (const auto& [key, value] : fields) {
        if (key == "locale") continue;
        if (!list.empty()) list += ", ";
        list += uploadFieldLabel(key);
    }
    return list;
}

std::string uploadFieldOr(const std::map<std::string, std::string>& fields, const std::string& key,
                          const std::string& fallback) {
    const auto found = fields.find(key);
    return found == fields.end() ? fallback : found->second;
}

void uploadStepMix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void uploadStepMixOptional(std::size_t& seed, const std::optional<std::string>& value) {
    uploadStepMix(seed, value ? 1 : 0);
    if (value) uploadStepMix(seed, std::hash<std::string>{}(*value));
}

} // namespace

std::string_view UploadStep::rawValue(Kind kind) {
    return uploadKindNames[static_cast<std::size_t>(kind)];
}

std::optional<UploadStep::Kind> UploadStep::kindNamed(std::string_view rawValue) {
    const auto found = std::find(uploadKindNames.begin(), uploadKindNames.end(), rawValue);
    if (found == uploadKindNames.end()) return std::nullopt;
    return static_cast<Kind>(found - uploadKindNames.begin());
}

std::string UploadStep::title() const {
    const auto productOr = [this](const char* fallback) { return product.value_or(fallback); };
    switch (kind) {
    case Kind::updateNameSubtitle:
    case Kind::updateVersionText:
        return "Update " + uploadLabelList(fields);
    case Kind::addLanguageNameSubtitle:
    case Kind::addLanguageVersionText:
        return "Add language: " + uploadLabelList(fields);
    case Kind::updatePurchaseText:
        return "Update " + productOr("purchase") + " " + uploadLabelList(fields);
    case Kind::addPurchaseLanguage:
        return "Add language to " + productOr("purchase") + ": " + uploadLabelList(fields);
    case Kind::startPurchaseVersion:
        return "Start a new version of " + productOr("purchase") + " for its text (copies what's there now)";
    case Kind::setPrices:
        if (const auto country = fields.find("country"); country != fields.end()) {
            return "New price for " + productOr("subscription") + " in " +
                   LocaleData::localizedRegionName(country->second).value_or(country->second);
        }
        return "New prices for " + productOr("purchase") + " in " + uploadFieldOr(fields, "countries", "?") +
               " countries";
    }
    return {};
}

} // namespace lumo

std::size_t std::hash<lumo::UploadStep>::operator()(const lumo::UploadStep& step) const noexcept {
    const std::hash<std::string> text;
    std::size_t seed = std::hash<std::int64_t>{}(step.id);
    lumo::uploadStepMix(seed, text(step.locale));
    lumo::uploadStepMix(seed, std::hash<std::string_view>{}(lumo::UploadStep::rawValue(step.kind)));
    lumo::uploadStepMix(seed, text(step.method));
    lumo::uploadStepMix(seed, text(step.path));
    for (const auto& [key, value] : step.fields) {
        lumo::uploadStepMix(seed, text(key));
        lumo::uploadStepMix(seed, text(value));
    }
    lumo::uploadStepMix(seed, text(step.body));
    lumo::uploadStepMixOptional(seed, step.product);
    lumo::uploadStepMixOptional(seed, step.newVersionFor);
    return seed;
}
