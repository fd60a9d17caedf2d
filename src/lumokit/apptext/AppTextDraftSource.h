#pragma once

#include "apptext/StringCatalogEntry.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumo {

class AppStrings;
struct StringDraft;

// What an app string draft was made against, taken when the draft was accepted: the strings source,
// its source language and text, and the draft's own words. The write-back writes a draft only while
// all of it still holds.
struct AppTextDraftSource {
    std::string path; // the normalized path of the strings source
    std::string sourceLanguage;
    std::string source;
    std::string value;
    std::optional<std::string> backTranslation;

    bool operator==(const AppTextDraftSource&) const = default;

    // The snapshot of a draft compared with the entry of its key in the strings.
    static AppTextDraftSource make(const AppStrings& strings, const StringCatalogEntry& entry,
                                   const StringDraft& draft);

    // "appTextSource:" and the SHA-256 of the language, a NUL and the key, in lowercase hex: one
    // per-app setting per language and key.
    static std::string settingKey(std::string_view language, std::string_view key);

    // Pretty-printed JSON with sorted keys; "backTranslation" left out when absent.
    std::string encoded() const;
    // None when the text isn't JSON or a required key is missing or not a string.
    static std::optional<AppTextDraftSource> decode(std::string_view text);
};

} // namespace lumo
