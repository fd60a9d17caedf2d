#pragma once

#include "app/model/Tone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ListingText;
struct UploadStep;

// What the ship step says of the planned requests, the saved price plans and the approved drafts.
struct UploadPreview {
    UploadPreview() = delete;

    // "appInfoLocalizations/7" for "/v1/appInfoLocalizations/7": only a leading version segment goes.
    static std::string shownPath(const std::string& path);
    static std::string requestText(const UploadStep& step);
    // The step's title as the window shows it: an added language with no texts yet says so rather
    // than ending in "Add language:".
    static std::string requestTitle(const UploadStep& step);
    static std::string nothingText(bool blocked);
    // The steps sent one by one, in plan order: every step but the per-country price steps.
    static std::vector<const UploadStep*> requestSteps(const std::vector<UploadStep>& steps);

    // The per-country price steps of one product (the empty text for steps without one).
    struct PriceGroup {
        std::string product;
        std::vector<const UploadStep*> steps;
    };
    // By product in plain text order, each in plan order.
    static std::vector<PriceGroup> priceGroups(const std::vector<UploadStep>& steps);
    static std::string priceGroupTitle(const PriceGroup& group);
    static std::string priceGroupRequests(const PriceGroup& group);
    // The group's territory codes, for naming once the owner opens the group.
    static std::vector<std::string> priceGroupCodes(const PriceGroup& group);
    // The countries' names, sorted and joined by ", ".
    static std::string countryList(const std::vector<std::string>& codes);

    // The pill and text of a saved price plan's card.
    static std::string planPill(size_t countries);
    static std::string planText(std::optional<bool> subscription);

    // A field the draft changes: its live value (none when the language has none) and the draft's.
    struct ChangedField {
        std::string label;
        std::optional<std::string> live;
        std::string draft;

        bool operator==(const ChangedField&) const = default;
    };
    // Name to description in that order, each set by the draft and different from the live text (a
    // missing live value reads as empty). What's New isn't compared.
    static std::vector<ChangedField> changedFields(const ListingText* live, const ListingText& draft);
    // "New language" only where the live listing was read and lacks the language.
    static std::string draftPill(bool liveLanguage, bool listingRead);
    // Good for what the live listing was read against; neutral where nothing was read.
    static Tone draftPillTone(bool listingRead) { return listingRead ? Tone::good : Tone::none; }
};

} // namespace lumo
