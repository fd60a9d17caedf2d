// The checks of proposed screenshot words and of the words about to be drawn.
#include "base/CopyCheck.h"
#include "base/Text.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Catalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using Canvas = std::optional<std::string>;

// Two absent canvases are the same, but an absent one never equals a present one, not even one
// with an empty id. Present ids also match when Text::compare ranks them level although their
// bytes differ.
bool sameCanvas(const Canvas& a, const Canvas& b) {
    if (!a || !b) return !a && !b;
    return *a == *b || Text::compare(*a, *b) == 0;
}

// Lists each canvas once, taking ids from both sides, so a canvas that occurs on one side only
// still gets compared. With three proposed iphone items and none in the source, checkProposal()
// sees 3 against 0 and reports it.
std::vector<Canvas> distinctCanvases(const std::vector<ScreenshotCopy::Item>& proposed,
                                     const std::vector<ScreenshotCopy::Item>& source) {
    std::vector<Canvas> canvases;
    for (const auto* items : {&proposed, &source})
        for (const auto& item : *items)
            if (std::none_of(canvases.begin(), canvases.end(),
                             [&](const Canvas& known) { return sameCanvas(known, item.canvas); }))
                canvases.push_back(item.canvas);
    // An absent canvas sorts as the empty text; before an empty canvas id when both occur.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas& a, const Canvas& b) {
        const auto order = Text::compare(a.value_or(""), b.value_or(""));
        return order != 0 ? order < 0 : (!a && b);
    });
    return canvases;
}

// Counts items on exactly that canvas. An item without a canvas isn't added to the count of
// "iphone"; it belongs to its own group, unlike in itemsForCanvas(), where it applies to every
// canvas.
std::size_t countOnCanvas(const std::vector<ScreenshotCopy::Item>& items, const Canvas& canvas) {
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(),
                      [&](const ScreenshotCopy::Item& item) { return sameCanvas(item.canvas, canvas); }));
}

// The k-th (1-based) item on exactly that canvas.
const ScreenshotCopy::Item* nthOnCanvas(const std::vector<ScreenshotCopy::Item>& items, const Canvas& canvas,
                                        std::size_t k) {
    // The && lowers k only on a matching item. With k = 2 the first match brings it to 1 and the
    // second to 0, which is returned. The pointer leads into items, so the vector must outlive it.
    for (const auto& item : items)
        if (sameCanvas(item.canvas, canvas) && --k == 0) return &item;
    return nullptr;
}

void addCheckMessages(std::vector<std::string>& messages, const std::string& prefix,
                      const std::vector<std::string>& found) {
    for (const auto& message : found)
        messages.push_back(prefix + message);
}

// Every line feed and white space removed, in NFC, so line breaks may stand anywhere.
std::string withoutWhiteSpace(std::string_view text) {
    // NFC comes last, because joining the runs can put a combining mark directly behind a letter
    // that white space had kept apart from it.
    std::string kept;
    for (const auto run : Text::runs(text, [](char32_t scalar) { return !Text::isWhiteSpace(scalar); }))
        kept += run;
    return Text::nfc(kept);
}

struct DrawnText {
    std::string headline;
    std::string subheadline; // empty when absent
};

// Gives one text per array element, even for an element that isn't an object or lacks its words.
// Dropping such an element would shift the later ones and pair them with the wrong approved items
// in candidateMatches(). Anything but an array gives an empty list.
std::vector<DrawnText> drawnTexts(const nlohmann::json& entries) {
    std::vector<DrawnText> texts;
    if (!entries.is_array()) return texts;
    for (const auto& entry : entries) {
        DrawnText text;
        if (entry.is_object()) {
            if (const auto headline = entry.find("headline");
                headline != entry.end() && headline->is_string())
                text.headline = withoutWhiteSpace(headline->get<std::string>());
            if (const auto sub = entry.find("subheadline"); sub != entry.end() && sub->is_string())
                text.subheadline = withoutWhiteSpace(sub->get<std::string>());
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// Compares by position, so the same words in another order don't match. An absent subheadline
// equals one that is empty or only white space, since both sides come down to the empty text.
bool candidateMatches(const std::vector<ScreenshotCopy::Item>& candidate,
                      const std::vector<DrawnText>& drawn) {
    if (candidate.size() != drawn.size()) return false;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (withoutWhiteSpace(candidate[i].headline) != drawn[i].headline) return false;
        if (withoutWhiteSpace(candidate[i].subheadline.value_or("")) != drawn[i].subheadline) return false;
    }
    return true;
}

// The item lists that drawn words may match. Without a canvas the caller doesn't say which one was
// drawn, so each canvas found among the approved items gives a candidate. For items on no canvas,
// "iphone" and "ipad" these are all three items, then the shared item with the iphone one, then
// the shared item with the ipad one.
std::vector<std::vector<ScreenshotCopy::Item>>
approvalCandidates(const std::vector<ScreenshotCopy::Item>& approved, const Canvas& canvas) {
    if (canvas) return {ScreenshotCopy::itemsForCanvas(approved, canvas)};
    std::vector<Canvas> canvases;
    for (const auto& item : approved)
        if (std::none_of(canvases.begin(), canvases.end(),
                         [&](const Canvas& known) { return sameCanvas(known, item.canvas); }))
            canvases.push_back(item.canvas);
    std::vector<std::vector<ScreenshotCopy::Item>> candidates;
    for (const auto& value : canvases)
        candidates.push_back(ScreenshotCopy::itemsForCanvas(approved, value));
    return candidates;
}

} // namespace

// Compares the number of items per canvas first, then checks each item's words beside the source
// item at the same place on the same canvas. Without source items there is nothing to count
// against and each text is checked alone. An empty result means no objection.
std::vector<std::string> ScreenshotCopy::checkProposal(const std::vector<Item>& proposed,
                                                       const std::string& locale,
                                                       const std::optional<std::vector<Item>>& sourceItems,
                                                       const std::vector<std::string>& names) {
    std::vector<std::string> messages;
    const std::vector<Item> noItems;
    const auto& source = sourceItems ? *sourceItems : noItems;
    if (sourceItems) {
        for (const auto& canvas : distinctCanvases(proposed, source)) {
            const auto n = countOnCanvas(proposed, canvas);
            const auto m = countOnCanvas(source, canvas);
            if (n != m)
                messages.push_back(canvas.value_or("all canvases") + ": " + std::to_string(n) +
                                   " screenshots, but the source language has " + std::to_string(m) +
                                   ". Give one item per screenshot in the same order.");
        }
    }
    // Keeps a running number per canvas, so items of several canvases may be mixed. The order
    // iphone, ipad, iphone gives the labels "iphone 1", "ipad 1" and "iphone 2".
    std::vector<std::pair<Canvas, std::size_t>> positions;
    for (const auto& item : proposed) {
        auto position = std::find_if(positions.begin(), positions.end(),
                                     [&](const auto& seen) { return sameCanvas(seen.first, item.canvas); });
        if (position == positions.end()) position = positions.emplace(positions.end(), item.canvas, 0);
        // Raised before use, so k starts at 1 as nthOnCanvas() expects. This happens before the
        // empty headline test, so a skipped item still takes up its number and later items keep
        // their right counterpart.
        const std::size_t k = ++position->second;
        const std::string label = item.canvas ? *item.canvas + " " + std::to_string(k) : std::to_string(k);
        // Null when the proposal has more items on this canvas than the source; the count message
        // above has then already reported the difference.
        const Item* counterpart = sourceItems ? nthOnCanvas(source, item.canvas, k) : nullptr;
        if (Text::trimmed(item.headline).empty()) {
            messages.push_back(label + ": headline is empty.");
            // Leaves out the subheadline too, so an item with an empty headline gives this one
            // message.
            continue;
        }
        addCheckMessages(messages, label + " headline: ",
                         CopyCheck::check(item.headline, locale,
                                          counterpart ? std::optional(counterpart->headline) : std::nullopt,
                                          names));
        if (item.subheadline && !item.subheadline->empty())
            addCheckMessages(messages, label + " subheadline: ",
                             CopyCheck::check(*item.subheadline, locale,
                                              counterpart ? counterpart->subheadline : std::nullopt, names));
    }
    return messages;
}

// Takes an object from language code to the array of drawn entries and gives at most one message
// per code. Anything but an object gives no messages.
std::vector<std::string> ScreenshotCopy::approvalProblems(const nlohmann::json& texts,
                                                          const ScreenshotCopy& copy,
                                                          const std::string& sourceLocale,
                                                          const std::optional<std::string>& canvas) {
    std::vector<std::string> messages;
    if (!texts.is_object()) return messages;
    std::vector<std::string> codes;
    for (auto entry = texts.begin(); entry != texts.end(); ++entry)
        codes.push_back(entry.key());
    std::sort(codes.begin(), codes.end(), Text::precedes);
    for (const auto& code : codes) {
        // A code that the catalog doesn't map is used as it stands. Approval is looked up under
        // the mapped locale, while the drawn words are read below under the code as given, because
        // that is the key in texts.
        const std::string locale = Catalog::appStoreLocale(code).value_or(code);
        const auto approved = copy.approvedItems(locale, sourceLocale);
        if (!approved) {
            messages.push_back(locale + ": these words aren't approved yet. "
                                        "Screenshots must use approved words (propose_screenshot_copy).");
            continue;
        }
        const auto drawn = drawnTexts(texts[code]);
        const auto candidates = approvalCandidates(*approved, canvas);
        // One matching candidate is enough, and it has to match as a whole: words from two
        // canvases can't be combined to pass.
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const auto& candidate) { return candidateMatches(candidate, drawn); }))
            messages.push_back(locale + ": differs from the approved words. "
                                        "Use them exactly (line breaks may differ), or propose new words.");
    }
    return messages;
}

} // namespace lumo
