#pragma once

#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotReport.h"
#include "store/ListingText.h"
#include "store/Proposal.h"
#include "store/Review.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The records tools answer agents with, written through jsonText: snake_case keys, absent optional
// values left out (never null), arrays always written, and dates as ISO-8601 text.

// get_listing's answer.
struct ListingAnswer {
    std::optional<std::string> version;
    std::optional<std::string> state;
    std::vector<ListingText> languages;
    std::optional<std::string> source;

    nlohmann::json toJSON() const;
};

// One stored listing draft with the reviews of it (get_proposals).
struct ProposalItem {
    Proposal proposal;
    std::vector<Review> reviews;

    // A review that can't be written (a stored date outside the calendar) is left out and named in a
    // line added to `leftOut`, so that it doesn't hide its draft. A draft that can't be written throws.
    nlohmann::json toJSON(std::string& leftOut) const;
};

// One listing draft waiting for a reviewer.
struct ListingItem {
    int64_t proposalID = 0;
    std::string locale;
    std::string author;
    ListingText draft;
    std::vector<Proposal::ProposedKeyword> keywordNotes;
    std::optional<std::vector<std::string>> liveKeywordsRemoved;
    std::optional<std::vector<std::string>> englishKept;

    nlohmann::json toJSON() const;
};

// One app-string draft waiting for a reviewer.
struct StringItem {
    std::string language;
    std::string key;
    std::string english;
    std::optional<std::string> comment;
    std::string translation;
    std::string author;

    nlohmann::json toJSON() const;
};

// One in-app purchase text draft waiting for a reviewer.
struct PurchaseItem {
    int64_t purchaseDraftID = 0;
    std::string product;
    std::string locale;
    std::string author;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> englishName;
    std::optional<std::string> englishDescription;

    nlohmann::json toJSON() const;
};

// One locale's screenshot words waiting for a reviewer.
struct ShotsItem {
    std::string screenshotLocale;
    int64_t version = 0;
    std::string author;
    std::vector<ScreenshotCopy::Item> items;
    std::optional<std::vector<ScreenshotCopy::Item>> source; // the main language's words beside a translation
    std::optional<std::string> keptAsIs;
    std::optional<std::vector<std::string>> ruleNotes;

    nlohmann::json toJSON() const;
};

// Where one locale's screenshot words stand (get_screenshot_copy).
struct ScreenshotCopyRow {
    std::string locale;
    std::string state;
    std::optional<std::string> detail;
    std::optional<std::vector<ScreenshotCopy::Item>> items; // absent when the locale has no words
    std::optional<std::string> keptAsIs;

    nlohmann::json toJSON() const;
};

// A render run and the check of the folder after it (render_screenshots).
struct RenderAnswer {
    std::string folder;
    std::vector<std::string> notes;
    ScreenshotReport report;

    nlohmann::json toJSON() const;
};

// get_review_queue's answer when anything waits for the reviewer.
struct ReviewQueueAnswer {
    std::string reviewer;
    std::optional<std::string> note;
    std::optional<ListingText> mainLanguage;
    std::vector<ListingItem> listings;
    std::vector<StringItem> strings;
    int64_t stringsWaiting = 0;
    std::vector<PurchaseItem> purchases;
    std::vector<ShotsItem> screenshotCopy;

    nlohmann::json toJSON() const;
};

// One unfinished app string (get_strings).
struct StringRow {
    std::string key;
    std::string source;
    std::optional<std::string> comment;
    bool draftWaiting = false;
    std::optional<std::string> draft;
    std::optional<std::string> flag;

    nlohmann::json toJSON() const;
};

// One app string matching a search (get_strings).
struct StringFound {
    std::string key;
    std::string source;
    std::optional<std::string> translation;
    std::optional<std::string> state;
    std::optional<std::string> draft;
    std::optional<std::string> flag;

    nlohmann::json toJSON() const;
};

// The text-recognition review of one finished screenshot (review_screenshots).
struct ScreenshotReviewBrief {
    std::string file;
    bool ok = false;
    std::optional<double> headlineFound;
    std::optional<double> subheadlineFound;
    std::vector<std::string> problems;
    std::vector<std::string> text;

    nlohmann::json toJSON() const;
};

// A stored record's JSON with its dates (seconds since 1970) written as ISO-8601 text for agents.
nlohmann::json withISODates(nlohmann::json record, std::initializer_list<const char*> dateKeys);

// The JSON array of records.
template <typename Record> nlohmann::json jsonArray(const std::vector<Record>& records) {
    auto array = nlohmann::json::array();
    for (const auto& record : records)
        array.push_back(record.toJSON());
    return array;
}

} // namespace lumo
