#pragma once

#include "app/model/Tone.h"
#include "asc/ASCListing.h"
#include "research/KeywordAdvice.h"
#include "store/KeywordStatus.h"
#include "store/Proposal.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The main-language step: the live listing against the agent's proposal, field by field, and the
// ranks of the listing's words, decided without a display.
struct MainLanguageTexts {
    MainLanguageTexts() = delete;

    static std::optional<ListingText> current(const std::optional<ASCListing>& listing,
                                              const std::string& locale);
    // The open draft of the main language, else its approved one; none without either.
    static const Proposal* proposal(const std::vector<Proposal>& proposals, const std::string& locale);
    // Where the "Now" column stands. A listing App Store Connect answered without the language
    // counts as read: its fields are simply absent.
    enum class LiveListing { read, reading, notRead };
    static LiveListing liveListing(const std::optional<ASCListing>& listing, bool hasCurrent, bool loading);
    static std::string subtitle(bool hasProposal, LiveListing live);
    static std::string agentTask(const std::string& languageName, const std::string& appName);

    // One row of the field comparison.
    struct DiffRow {
        std::string label;
        int64_t limit = 0;
        std::optional<std::string> current;
        std::optional<std::string> next; // what the row would hold; none without a proposal
        bool unchanged = false;
        bool keywords = false;
        int64_t count = 0; // characters of the next text when proposed, else of the current one

        bool operator==(const DiffRow&) const = default;
    };
    // Name, subtitle and keywords always; the longer texts only when the proposal sets them.
    static std::vector<DiffRow> diffRows(const std::optional<ListingText>& now,
                                         const std::optional<ListingText>& proposed);

    // The subtitle, then the keyword field's phrases, each folded spelling once.
    static std::vector<std::string> chipWords(const std::optional<ListingText>& listing);
    // What one phrase's chip shows in the country.
    struct Chip {
        std::string text;
        bool checked = false;
        Tone tone = Tone::none;
        std::string rank; // "#4", "—" or "not checked"
        std::string tooltip;
        std::string spokenRank; // the rank in words: "rank 4", "not in the top 200", "not checked yet"

        bool operator==(const Chip&) const = default;
    };
    static Chip chip(const std::string& phrase, const std::vector<KeywordStatus>& statuses,
                     const std::string& country, const std::map<int64_t, KeywordAdvice>& advice);
};

} // namespace lumo
