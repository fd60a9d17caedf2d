// Where each locale's screenshot words stand, and their approval.
#include "base/Text.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/Review.h"

namespace lumo {

namespace {

// Exact text, with canonically equivalent spellings counted as equal.
bool sameCopyText(std::string_view a, std::string_view b) {
    return a == b || Text::compare(a, b) == 0;
}

// The first review of this exact locale and version whose verdict isn't "ok" decides. The version
// is part of the subject, so a verdict on "shots:de-DE#3" doesn't flag version 4, and new words
// start without the old objections.
std::optional<ScreenshotCopy::Status> flaggedStatus(const ScreenshotCopy::LocaleSet& set,
                                                    const std::vector<Review>& reviews) {
    const std::string subject = ScreenshotCopy::reviewSubject(set.locale, set.version);
    for (const auto& review : reviews) {
        if (!sameCopyText(review.subject, subject) || sameCopyText(review.verdict, "ok")) continue;
        return ScreenshotCopy::Status{set.locale, "flagged", set.version,
                                      review.reviewer + ": " + review.note.value_or("flagged")};
    }
    return std::nullopt;
}

} // namespace

// Tries the exact key first, then scans for a canonically equivalent spelling. The result points
// into sets, and setApproval() relies on that address to find the entry again.
const ScreenshotCopy::LocaleSet* ScreenshotCopy::set(std::string_view locale) const {
    if (const auto exact = sets.find(std::string(locale)); exact != sets.end()) return &exact->second;
    for (const auto& [key, set] : sets)
        if (sameCopyText(key, locale)) return &set;
    return nullptr;
}

// Gives one status per asked locale, in the same order. The first case that fits wins: missing,
// stale, flagged, approved, unreviewed.
std::vector<ScreenshotCopy::Status> ScreenshotCopy::statuses(const std::vector<std::string>& locales,
                                                             const std::string& sourceLocale,
                                                             const std::vector<Review>& reviews) const {
    const LocaleSet* source = set(sourceLocale);
    std::vector<Status> result;
    result.reserve(locales.size());
    for (const auto& locale : locales) {
        const bool isSource = sameCopyText(locale, sourceLocale);
        const LocaleSet* current = set(locale);
        if (current == nullptr) {
            result.push_back(
                {locale, "missing", std::nullopt,
                 isSource ? std::optional<std::string>("Write the source words first.") : std::nullopt});
            continue;
        }
        // The subject names the locale as asked, so a verdict is found under the code it was given.
        LocaleSet asked = *current;
        asked.locale = locale;
        // Comes before the flagged and approved cases, because a verdict on a translation of
        // outdated source words no longer settles anything. With source words at version 5, a
        // translation made from version 4 is stale even if it was approved. Without a source set
        // nothing is called stale here.
        if (!isSource && source != nullptr && current->sourceVersion != source->version) {
            result.push_back(
                {locale, "stale", current->version,
                 "Written from an older " + sourceLocale + " wording; translate the current one."});
        } else if (auto flagged = flaggedStatus(asked, reviews)) {
            result.push_back(std::move(*flagged));
        } else if (current->isApproved()) {
            result.push_back({locale, "approved", current->version,
                              current->approvedBy
                                  ? std::optional<std::string>("Passed Lumo's checks and " +
                                                               *current->approvedBy + "'s review.")
                                  : std::nullopt});
        } else {
            result.push_back({locale, "unreviewed", current->version,
                              "Needs an independent agent's review (get_review_queue)."});
        }
    }
    return result;
}

// Gives a copy of the items, or none when they may not be used. It reads only the stored sets, so
// no review list is needed.
std::optional<std::vector<ScreenshotCopy::Item>>
ScreenshotCopy::approvedItems(const std::string& locale, const std::string& sourceLocale) const {
    const LocaleSet* current = set(locale);
    if (current == nullptr || !current->isApproved()) return std::nullopt;
    const LocaleSet* source = set(sourceLocale);
    // Approval alone isn't enough. The words must be the source language's own, or come from the
    // source version that stands now, or, when there is no source set, record no source version at
    // all.
    const bool fromCurrentSource = sameCopyText(locale, sourceLocale) ||
                                   (source != nullptr && current->sourceVersion == source->version) ||
                                   (source == nullptr && !current->sourceVersion);
    if (!fromCurrentSource) return std::nullopt;
    return current->items;
}

void ScreenshotCopy::setApproval(const std::string& locale, int64_t version, bool approved,
                                 const std::string& reviewer, double now) {
    const LocaleSet* found = set(locale);
    // Does nothing, without an error, when the locale is unknown, the version isn't the present
    // one or the reviewer wrote the words. A late approval of version 3 thus can't approve version
    // 4.
    if (found == nullptr || found->version != version || sameCopyText(reviewer, found->author)) return;
    LocaleSet changed = *found;
    if (approved) {
        // A repeated approval keeps the first reviewer and time.
        if (changed.isApproved()) return;
        changed.approvedVersion = version;
        changed.approvedAt = now;
        changed.approvedBy = reviewer;
    } else {
        changed.approvedVersion.reset();
        changed.approvedAt.reset();
        changed.approvedBy.reset();
    }
    // set() gives a const pointer, so the entry to change is found by its address. This also hits
    // the right one when its key is spelled differently from locale. One address can match, so
    // changed is moved from once.
    for (auto& [key, entry] : sets)
        if (&entry == found) entry = std::move(changed);
}

// Without a canvas the whole list comes back. Otherwise the items of that canvas stay along with
// those that name none, in their order: from a shared, an ipad and an iphone item, "iphone" keeps
// the first and the third.
std::vector<ScreenshotCopy::Item> ScreenshotCopy::itemsForCanvas(const std::vector<Item>& items,
                                                                 const std::optional<std::string>& canvas) {
    if (!canvas) return items;
    std::vector<Item> kept;
    for (const auto& item : items)
        if (!item.canvas || sameCopyText(*item.canvas, *canvas)) kept.push_back(item);
    return kept;
}

std::string ScreenshotCopy::reviewSubject(const std::string& locale, int64_t version) {
    return "shots:" + locale + "#" + std::to_string(version);
}

} // namespace lumo
