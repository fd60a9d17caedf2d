#include "apptext/AppTextDraftSource.h"

#include "apptext/AppStrings.h"
#include "apptext/NormalizedPath.h"
#include "base/Hashing.h"
#include "base/RecordJSON.h"
#include "store/StringDraft.h"

#include <nlohmann/json.hpp>

namespace lumo {

AppTextDraftSource AppTextDraftSource::make(const AppStrings& strings, const StringCatalogEntry& entry,
                                            const StringDraft& draft) {
    return {normalizedPath(strings.path()), strings.sourceLanguage(), entry.source, draft.value,
            draft.backTranslation};
}

std::string AppTextDraftSource::settingKey(std::string_view language, std::string_view key) {
    std::string text(language);
    text.push_back('\0');
    text.append(key);
    return "appTextSource:" + sha256Hex(text);
}

std::string AppTextDraftSource::encoded() const {
    nlohmann::json json{
        {"path", path}, {"sourceLanguage", sourceLanguage}, {"source", source}, {"value", value}};
    recordjson::putOptional(json, "backTranslation", backTranslation);
    return json.dump(2);
}

std::optional<AppTextDraftSource> AppTextDraftSource::decode(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto field = [&](const char* key) -> const nlohmann::json* {
        const auto found = json.find(key);
        return found != json.end() && found->is_string() ? &*found : nullptr;
    };
    const auto* path = field("path");
    const auto* sourceLanguage = field("sourceLanguage");
    const auto* source = field("source");
    const auto* value = field("value");
    if (path == nullptr || sourceLanguage == nullptr || source == nullptr || value == nullptr)
        return std::nullopt;
    AppTextDraftSource decoded{path->get<std::string>(), sourceLanguage->get<std::string>(),
                               source->get<std::string>(), value->get<std::string>(), std::nullopt};
    const auto back = json.find("backTranslation");
    if (back != json.end() && !back->is_null()) {
        if (!back->is_string()) return std::nullopt;
        decoded.backTranslation = back->get<std::string>();
    }
    return decoded;
}

} // namespace lumo
