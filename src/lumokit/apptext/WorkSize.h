#pragma once

#include "apptext/AppTextHints.h"
#include "store/ListingText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;
class LumoStore;
struct TrackedApp;

// The size of the translation work one more language costs, in words of the source language: the
// app text Xcode extracts, text written into the code, the App Store parts, and, beside them, what
// is not counted (texts kept in English, keyword terms). Estimates: a translation is taken to be
// about as long as its source.
struct WorkSize {
    struct Part {
        std::string name;
        int64_t words = 0;
        int64_t items = 0; // how many texts the words come from
        bool operator==(const Part&) const = default;
    };
    struct Language {
        std::string language; // an Xcode language code
        int64_t appTextLeft = 0;
        bool operator==(const Language&) const = default;
    };

    // One in-app purchase's texts, one per language, in App Store Connect's order.
    struct PurchaseText {
        std::string locale;
        std::optional<std::string> name;
        std::optional<std::string> description;
    };
    using PurchaseTexts = std::vector<PurchaseText>;

    // The main language's screenshot words, in screenshot order.
    struct ScreenshotItem {
        std::string headline;
        std::optional<std::string> subheadline;
        bool operator==(const ScreenshotItem&) const = default;
    };
    using ScreenshotWords = std::vector<ScreenshotItem>;

    // What the caller reads from App Store Connect for the app, when it can; each read may throw,
    // which counts as nothing read.
    struct LiveReads {
        std::function<std::vector<ListingText>()> listing;
        std::function<std::vector<PurchaseTexts>()> purchases;
    };

    // What load worked from, so the caller can keep the strings and the scan for the next time.
    struct Loaded;

    std::optional<Part> appText;
    // The chosen source of the app's text when it couldn't be opened, so the summary doesn't call it
    // unchosen; appText is then absent.
    std::optional<std::string> unopenedSource;
    std::optional<Part> hardCoded;
    int64_t keptInEnglish = 0;
    std::vector<Part> store;
    int64_t keywords = 0;
    std::vector<Language> languages;

    bool operator==(const WorkSize&) const = default;

    // The words a translator has to translate in a text: runs of letters, digits and apostrophes
    // that hold a letter, once printf placeholders and Swift interpolations are taken out.
    static int64_t wordCount(const std::optional<std::string>& text);

    // The work size from what is at hand; pure.
    static WorkSize build(const AppStrings* strings, const std::optional<AppTextHints::Check>& hints,
                          const std::set<std::string>& accepted, const std::optional<ListingText>& sourceListing,
                          const std::vector<PurchaseTexts>& purchases, const std::optional<ScreenshotWords>& screenshots,
                          const std::vector<std::string>& languages);

    // Gathers the inputs the caller does not hold (live listing and purchases, else the saved
    // listing; the app's strings and their source scan; the accepted hints) and builds. Never
    // throws: whatever can't be had counts as absent. The screenshot words stand above this layer:
    // callers that hold none pass screenshotWorkWords (screenshots/ScreenshotWorkWords.h). A stop
    // request ends a project's export at once.
    static Loaded load(const TrackedApp& app, LumoStore& store, const LiveReads& live,
                       std::shared_ptr<const AppStrings> strings, std::optional<AppTextHints::Check> hints,
                       const std::optional<ScreenshotWords>& screenshots, std::stop_token stop = {});

    // The headline: words per language, app text + text in the code + App Store parts.
    int64_t words() const;
    int64_t storeWords() const;
    // Short lines for agents: what to translate now, what needs a code change, what isn't counted.
    std::vector<std::string> summary() const;

    nlohmann::json toJSON() const;
    static WorkSize fromJSON(const nlohmann::json& json);
};

struct WorkSize::Loaded {
    WorkSize size;
    std::shared_ptr<const AppStrings> strings;
    std::optional<AppTextHints::Check> hints;
};

} // namespace lumo
