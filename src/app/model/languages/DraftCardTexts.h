#pragma once

#include "asc/ASCListing.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What a listing draft card of another language shows, decided without a display.
struct DraftCardTexts {
    DraftCardTexts() = delete;

    // One listing field the draft carries.
    struct FieldRow {
        std::string label;
        int64_t limit = 0;
        std::string value;
        bool keywords = false; // shown as chips
        bool noChange = false; // present but empty: the current text stays
        int64_t count = 0;     // characters

        bool operator==(const FieldRow&) const = default;
    };
    static std::vector<FieldRow> fieldRows(const ListingText& listing);
    // The main-language wording the draft was written against is no longer the current one: the
    // approved main-language draft over the live text, else the live text.
    static bool stale(const Proposal& draft, const TrackedApp& app, const std::optional<ASCListing>& listing,
                      const std::vector<Proposal>& proposals);
    static constexpr std::size_t rationaleFold = 280;
    static bool rationaleFolds(const std::string& rationale);
    // "<reviewer>: <note>" for every review that is not exactly "ok".
    static std::vector<std::string> flagNotes(const std::vector<Review>& reviews);
};

} // namespace lumo
