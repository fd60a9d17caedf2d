/*
 * Turns the records that tools answer with into JSON objects. A toJSON writes its fixed members in
 * one initializer and then adds the optional ones that hold a value, so whoever reads the answer
 * must expect those keys to be missing, not null. Records nest by calling the toJSON of the
 * records they hold, and an exception from a nested one passes through, except for the reviews of
 * a ProposalItem.
 */
#include "mcp/ToolRecords.h"

#include "base/ISO8601.h"

namespace lumo {

namespace {

// Writes the value as it stands, so it suits types the JSON library converts by itself. Optional
// lists and records that need jsonArray or toJSON are handled by their own if statements below.
template <typename Value>
void putOptional(nlohmann::json& json, const char* key, const std::optional<Value>& value) {
    // Tests whether a value is present, not what it is: an empty text that is present is still
    // written.
    if (value) json[key] = *value;
}

} // namespace

// Replaces numeric dates with ISO 8601 text. The record is taken by value, so the caller's copy
// stays as it was. A key that is missing, null or already text is left alone, which makes a second
// pass harmless.
nlohmann::json withISODates(nlohmann::json record, std::initializer_list<const char*> dateKeys) {
    for (const char* key : dateKeys)
        if (const auto found = record.find(key); found != record.end() && found->is_number())
            *found = ISO8601::format(found->get<double>());
    return record;
}

nlohmann::json ListingAnswer::toJSON() const {
    nlohmann::json json = {{"languages", jsonArray(languages)}};
    putOptional(json, "version", version);
    putOptional(json, "state", state);
    putOptional(json, "source", source);
    return json;
}

// Messages are appended to leftOut and it is never cleared here, so one string can collect them
// over many items. Only the reviews are guarded: if the proposal itself can't be encoded, the
// exception reaches the caller.
nlohmann::json ProposalItem::toJSON(std::string& leftOut) const {
    auto encoded = withISODates(proposal.toJSON(), {"createdAt", "decidedAt"});
    auto reviewList = nlohmann::json::array();
    for (const auto& review : reviews) {
        // The try sits inside the loop so that one unreadable review costs only itself: of three
        // reviews with a bad second one, the first and third are returned and leftOut gains one
        // line.
        try {
            reviewList.push_back(withISODates(review.toJSON(), {"createdAt"}));
        } catch (const std::exception& error) {
            leftOut += "Left out " + review.reviewer + "'s review of draft " + std::to_string(proposal.id) +
                       " (" + proposal.locale + "), which can't be read: " + error.what() + "\n";
        }
    }
    // Both pairs start with a text, so the JSON library reads the braces as an object and not as
    // an array of arrays.
    return {{"proposal", std::move(encoded)}, {"reviews", std::move(reviewList)}};
}

nlohmann::json ListingItem::toJSON() const {
    nlohmann::json json = {{"proposal_id", proposalID},
                           {"locale", locale},
                           {"author", author},
                           {"draft", draft.toJSON()},
                           {"keyword_notes", jsonArray(keywordNotes)}};
    putOptional(json, "live_keywords_removed", liveKeywordsRemoved);
    putOptional(json, "english_kept", englishKept);
    return json;
}

nlohmann::json StringItem::toJSON() const {
    nlohmann::json json = {{"language", language},
                           {"key", key},
                           {"english", english},
                           {"translation", translation},
                           {"author", author}};
    putOptional(json, "comment", comment);
    return json;
}

nlohmann::json PurchaseItem::toJSON() const {
    nlohmann::json json = {{"purchase_draft_id", purchaseDraftID},
                           {"product", product},
                           {"locale", locale},
                           {"author", author},
                           {"name", name}};
    putOptional(json, "description", description);
    putOptional(json, "english_name", englishName);
    putOptional(json, "english_description", englishDescription);
    return json;
}

nlohmann::json ShotsItem::toJSON() const {
    nlohmann::json json = {{"screenshot_locale", screenshotLocale},
                           {"version", version},
                           {"author", author},
                           {"items", jsonArray(items)}};
    // An absent source leaves the key out, while a source that is present but empty still writes
    // it, so the two can be told apart.
    if (source) json["source"] = jsonArray(*source);
    putOptional(json, "kept_as_is", keptAsIs);
    putOptional(json, "rule_notes", ruleNotes);
    return json;
}

// Unlike in ShotsItem, the items are optional here: a row may carry just its locale and state.
nlohmann::json ScreenshotCopyRow::toJSON() const {
    nlohmann::json json = {{"locale", locale}, {"state", state}};
    putOptional(json, "detail", detail);
    if (items) json["items"] = jsonArray(*items);
    putOptional(json, "kept_as_is", keptAsIs);
    return json;
}

nlohmann::json RenderAnswer::toJSON() const {
    return {{"folder", folder}, {"notes", notes}, {"report", report.toJSON()}};
}

// strings_waiting is a field of its own, not counted from the strings listed beside it, so a
// change to one doesn't update the other.
nlohmann::json ReviewQueueAnswer::toJSON() const {
    nlohmann::json json = {{"reviewer", reviewer},
                           {"listings", jsonArray(listings)},
                           {"strings", jsonArray(strings)},
                           {"strings_waiting", stringsWaiting},
                           {"purchases", jsonArray(purchases)},
                           {"screenshot_copy", jsonArray(screenshotCopy)}};
    putOptional(json, "note", note);
    if (mainLanguage) json["main_language"] = mainLanguage->toJSON();
    return json;
}

// draft_waiting is written in every row, whether or not there is a draft to show, so a missing
// draft key alone doesn't say that none is waiting.
nlohmann::json StringRow::toJSON() const {
    nlohmann::json json = {{"key", key}, {"source", source}, {"draft_waiting", draftWaiting}};
    putOptional(json, "comment", comment);
    putOptional(json, "draft", draft);
    putOptional(json, "flag", flag);
    return json;
}

// Here even the translation and its state may be missing; only key and source are certain.
nlohmann::json StringFound::toJSON() const {
    nlohmann::json json = {{"key", key}, {"source", source}};
    putOptional(json, "translation", translation);
    putOptional(json, "state", state);
    putOptional(json, "draft", draft);
    putOptional(json, "flag", flag);
    return json;
}

// The two found keys are in camel case, unlike the snake case of the other answers here. Readers
// match keys exactly, so the spelling is part of the format.
nlohmann::json ScreenshotReviewBrief::toJSON() const {
    nlohmann::json json = {{"file", file}, {"ok", ok}, {"problems", problems}, {"text", text}};
    putOptional(json, "headlineFound", headlineFound);
    putOptional(json, "subheadlineFound", subheadlineFound);
    return json;
}

} // namespace lumo
