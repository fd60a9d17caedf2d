/*
 * Works out what a draft card shows from the values passed in, keeping nothing between calls. The
 * card's rows come from the listing fields the draft carries, its notes from the reviews, and the
 * stale mark from comparing the draft's recorded source with the main-language text of today.
 * Lengths go through Text::graphemeCount, so limits and the fold count characters as read, not
 * bytes.
 */
#include "app/model/languages/DraftCardTexts.h"

#include "base/Text.h"

namespace lumo {

std::vector<DraftCardTexts::FieldRow> DraftCardTexts::fieldRows(const ListingText& listing) {
    const struct {
        const char* label;
        const std::optional<std::string>& value;
        int64_t limit;
    } fields[] = {{"Name", listing.name, 30},
                  {"Subtitle", listing.subtitle, 30},
                  {"Keywords", listing.keywords, 100},
                  {"Promo text", listing.promotionalText, 170},
                  {"What's New", listing.whatsNew, 4000},
                  {"Description", listing.description, 4000}};
    std::vector<FieldRow> rows;
    for (const auto& field : fields) {
        // An unset field gets no row, while a set but empty one passes and becomes a noChange row.
        if (!field.value) continue;
        rows.push_back({field.label, field.limit, *field.value, std::string(field.label) == "Keywords",
                        field.value->empty(), static_cast<int64_t>(Text::graphemeCount(*field.value))});
    }
    return rows;
}

bool DraftCardTexts::stale(const Proposal& draft, const TrackedApp& app,
                           const std::optional<ASCListing>& listing, const std::vector<Proposal>& proposals) {
    // A draft with no recorded source has nothing to compare, so it is never stale.
    if (!draft.listing.sourceASO) return false;
    std::optional<ListingText> live;
    if (listing)
        for (const ListingText& language : listing->languages)
            if (language.locale == app.primaryLocale) {
                live = language;
                break;
            }
    // The first approved main-language proposal in the given order wins; later ones are ignored.
    const Proposal* approved = nullptr;
    for (const Proposal& proposal : proposals)
        if (proposal.locale == app.primaryLocale && proposal.status == "approved") {
            approved = &proposal;
            break;
        }
    std::optional<ListingText> current = approved ? approved->listing.overlaid(live) : live;
    // With neither a live text nor an approved draft the current wording is unknown, which doesn't
    // count as stale.
    if (!current) return false;
    if (current->locale.empty()) current->locale = app.primaryLocale;
    return !(current->asoFields() == *draft.listing.sourceASO);
}

bool DraftCardTexts::rationaleFolds(const std::string& rationale) {
    // Exactly 280 characters stay unfolded; 281 fold.
    return Text::graphemeCount(rationale) > rationaleFold;
}

std::vector<std::string> DraftCardTexts::flagNotes(const std::vector<Review>& reviews) {
    std::vector<std::string> notes;
    for (const Review& review : reviews)
        if (review.verdict != "ok") notes.push_back(review.reviewer + ": " + review.note.value_or(""));
    return notes;
}

} // namespace lumo
