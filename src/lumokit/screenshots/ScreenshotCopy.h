#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class LumoStore;
struct Review;

// The headline and subheadline words of an app's screenshots, per listing locale, each locale's set
// with its author, version, the source version it was translated from and its approval. Kept as one
// JSON value in the app setting "screenshotCopy".
//
// Writers go through `update` (or `save`): both refuse to replace a stored value that does not
// decode, since the next save would otherwise wipe every language's words, and `update` reads,
// changes and writes in one immediate transaction so the window and an agent lose nothing.
struct ScreenshotCopy {
    // The words of one screenshot.
    struct Item {
        std::string headline;
        std::optional<std::string> subheadline;
        std::optional<std::string> backTranslation; // the writer's English rendering, for reviewers
        std::optional<std::string> canvas;          // a canvas id; absent applies to every canvas

        bool operator==(const Item&) const = default;
        nlohmann::json toJSON() const;
        // "headline" required; LumoError::badData otherwise.
        static Item fromJSON(const nlohmann::json& json);
    };

    // One locale's wording.
    struct LocaleSet {
        std::string locale;
        std::vector<Item> items; // in App Store order; items of different canvases may be mixed
        std::string author;      // the writing agent, or "Owner"
        double createdAt = 0;    // seconds since 1970, stored in whole seconds
        int64_t version = 1;
        std::optional<int64_t> sourceVersion;              // for a translation: the source set's version
        std::optional<std::string> keptAsIs;               // why words the checks objected to were kept
        std::optional<std::vector<std::string>> ruleNotes; // the check messages it was saved with
        std::optional<int64_t> approvedVersion;
        std::optional<double> approvedAt;
        std::optional<std::string> approvedBy;

        bool operator==(const LocaleSet&) const = default;
        // approvedVersion equals version.
        bool isApproved() const;
        nlohmann::json toJSON() const;
        // "locale", "items", "author", "createdAt" and "version" required.
        static LocaleSet fromJSON(const nlohmann::json& json);
    };

    // Where one locale's words stand.
    struct Status {
        std::string locale;
        std::string state; // "missing", "stale", "flagged", "approved", "unreviewed"
        std::optional<int64_t> version;
        std::optional<std::string> detail;

        bool operator==(const Status&) const = default;
        // {"locale", "state", "version", "detail"}, absent ones left out.
        nlohmann::json toJSON() const;
    };

    static constexpr const char* settingKey = "screenshotCopy";

    std::map<std::string, LocaleSet> sets; // by locale; the key equals the set's locale

    bool operator==(const ScreenshotCopy&) const = default;

    // --- Stored form ---

    // Compact JSON with sorted keys and whole-second ISO-8601 dates: the same copy gives the same text.
    static std::string encode(const ScreenshotCopy& copy);
    // None when the text is not a valid stored copy.
    static std::optional<ScreenshotCopy> decode(std::string_view text);

    // The app's words; a missing or unreadable value reads as no sets. Throws what the store throws.
    static ScreenshotCopy load(const std::string& appID, LumoStore& store);
    // Replaces the stored words with the copy, stamped `now`. Refuses (LumoError::badData, nothing
    // written) while the stored value exists but does not decode.
    static void save(const ScreenshotCopy& copy, const std::string& appID, LumoStore& store, double now);
    // Loads, lets `change` edit the copy and saves it, in one immediate transaction. The same
    // refusal as `save`; when `change` throws, nothing is written. Returns the saved copy.
    static ScreenshotCopy update(const std::string& appID, LumoStore& store, double now,
                                 const std::function<void(ScreenshotCopy&)>& change);

    // --- Rules ---

    // One status per given locale, in the given order. `reviews` in the store's order of creation.
    std::vector<Status> statuses(const std::vector<std::string>& locales, const std::string& sourceLocale,
                                 const std::vector<Review>& reviews) const;
    // The locale's items when its current wording is approved and written from the current source
    // wording; none otherwise.
    std::optional<std::vector<Item>> approvedItems(const std::string& locale,
                                                   const std::string& sourceLocale) const;
    // Approves (or withdraws the approval of) the locale's current version. Does nothing when the
    // locale has no set, the version is not current or the reviewer wrote the words; approving an
    // already approved version keeps the first approver and time.
    void setApproval(const std::string& locale, int64_t version, bool approved, const std::string& reviewer,
                     double now);
    // The set of a locale, matched as canonically equivalent text.
    const LocaleSet* set(std::string_view locale) const;

    // Without a canvas every item; with one, the items without a canvas or of that canvas, in order.
    static std::vector<Item> itemsForCanvas(const std::vector<Item>& items,
                                            const std::optional<std::string>& canvas);
    // "shots:" + locale + "#" + version.
    static std::string reviewSubject(const std::string& locale, int64_t version);

    // --- Checks of proposed and drawn words ---

    // The messages on a proposed wording: per-canvas counts against the source items first (their
    // text holds "the source language has"), then each item's typography and name checks, labelled
    // "<canvas> <k>" or "<k>". `sourceItems` is none for the source locale itself.
    static std::vector<std::string> checkProposal(const std::vector<Item>& proposed,
                                                  const std::string& locale,
                                                  const std::optional<std::vector<Item>>& sourceItems,
                                                  const std::vector<std::string>& names);
    // Whether the texts about to be drawn (locale -> [{"headline", "subheadline"}]) are the approved
    // words: at most one message per locale, locales in ascending order.
    static std::vector<std::string> approvalProblems(const nlohmann::json& texts, const ScreenshotCopy& copy,
                                                     const std::string& sourceLocale,
                                                     const std::optional<std::string>& canvas);
};

} // namespace lumo
