// The main-language step's proposal choice, field rows and word-rank chips.
#include "app/model/mainlanguage/MainLanguageTexts.h"

#include <gtest/gtest.h>

namespace lumo::testing {
namespace {

Proposal mainProposal(int64_t id, std::string status, std::string locale = "en-US") {
    Proposal proposal;
    proposal.id = id;
    proposal.status = std::move(status);
    proposal.locale = std::move(locale);
    return proposal;
}

TEST(MainLanguageTexts, ADraftHidesAnOlderApprovedProposal) {
    // The approved proposal stands first in the list, so taking the first match for the locale
    // would pick 3. The draft with id 1 wins by its status, and the German draft is passed over
    // for its locale.
    const std::vector<Proposal> proposals = {mainProposal(3, "approved"), mainProposal(2, "draft", "de-DE"),
                                             mainProposal(1, "draft")};
    EXPECT_EQ(MainLanguageTexts::proposal(proposals, "en-US")->id, 1);
    // Without a draft in the language the approved proposal is used; with neither, the result is
    // null, so callers have to check it before reading from it.
    EXPECT_EQ(MainLanguageTexts::proposal({proposals[0]}, "en-US")->id, 3);
    EXPECT_EQ(MainLanguageTexts::proposal({proposals[1]}, "en-US"), nullptr);
}

TEST(MainLanguageTexts, RowsShowWhatTheProposalChangesAndCountTheNextText) {
    ListingText now;
    now.name = "Alpha";
    now.keywords = "dog,cat";
    // Name, subtitle and keywords each get a row even though this listing has no subtitle. A
    // description adds a fourth row only once there is one, as the proposal below shows.
    EXPECT_EQ(MainLanguageTexts::diffRows(now, std::nullopt).size(), 3u);
    EXPECT_FALSE(MainLanguageTexts::diffRows(now, std::nullopt)[0].next);

    ListingText proposed;
    // Three kinds of proposed field in one text: the name is absent, the subtitle is new and the
    // keywords are empty. Absent and empty both fall back to the current text.
    proposed.subtitle = "Train your dog";
    proposed.keywords = "";
    proposed.description = "Long";
    const auto rows = MainLanguageTexts::diffRows(now, proposed);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].unchanged); // not proposed
    EXPECT_EQ(rows[0].next, "Alpha");
    EXPECT_FALSE(rows[1].unchanged);
    // The count belongs to the text that would come next: "Train your dog" has 14 characters, and
    // the kept "dog,cat" has 7.
    EXPECT_EQ(rows[1].count, 14);
    EXPECT_TRUE(rows[2].unchanged); // an empty proposal keeps the current text
    EXPECT_EQ(rows[2].count, 7);
    EXPECT_EQ(rows[3].label, "Description");

    proposed.keywords = "Dog,cat";
    EXPECT_FALSE(MainLanguageTexts::diffRows(now, proposed)[2].unchanged); // case differs, texts differ
}

TEST(MainLanguageTexts, AListingNeverReadCannotBeComparedWith) {
    using Live = MainLanguageTexts::LiveListing;
    const std::optional<ASCListing> none;
    const std::optional<ASCListing> read = ASCListing{};
    // The cases refer to `none` and `read` instead of copying them, so both have to outlive the
    // table.
    const struct {
        const std::optional<ASCListing>& listing;
        bool hasCurrent;
        bool loading;
        Live live;
    } cases[] = {
        {none, false, false, Live::notRead}, {none, false, true, Live::reading},
        {read, false, true, Live::reading}, // an older snapshot without the language
        {read, false, false, Live::read},   // read, and the language's fields are absent
        {read, true, true, Live::read},
    };
    // The order of the questions matters. Having the language's current text settles it as read,
    // even during a new load. Otherwise a running load means reading, and only then does the
    // listing's presence decide between read and not read.
    for (const auto& c : cases)
        EXPECT_EQ(MainLanguageTexts::liveListing(c.listing, c.hasCurrent, c.loading), c.live)
            << c.listing.has_value() << c.hasCurrent << c.loading;
    EXPECT_EQ(MainLanguageTexts::subtitle(true, Live::notRead),
              "The live listing wasn't read from App Store Connect, so the draft can't be compared yet.");
    EXPECT_EQ(MainLanguageTexts::subtitle(false, Live::notRead), "This is what's in App Store Connect now.");
    // While a read is running the draft's subtitle is the same as after it; only the not-read
    // state gets a warning.
    EXPECT_EQ(MainLanguageTexts::subtitle(true, Live::reading),
              MainLanguageTexts::subtitle(true, Live::read));
}

TEST(MainLanguageTexts, ChipsTakeTheSubtitleFirstAndRankPerCountry) {
    ListingText listing;
    // The whole subtitle is one chip, not one per word. It comes first, so the same phrase among
    // the keywords is dropped as a repeat, whatever its case and outer spaces. The full-width
    // spelling of puppy counts as the same word too.
    listing.subtitle = "Dog Trainer";
    listing.keywords = " dog trainer ,, puppy , ｐｕｐｐｙ,cafe";
    EXPECT_EQ(MainLanguageTexts::chipWords(listing),
              (std::vector<std::string>{"Dog Trainer", "puppy", "cafe"}));
    EXPECT_TRUE(MainLanguageTexts::chipWords(std::nullopt).empty());

    std::vector<KeywordStatus> statuses(3);
    // Fills one of the three prepared statuses. Without a rank it returns early and leaves
    // `recent` empty, so the keyword counts as never checked rather than checked and not found.
    const auto track = [&](std::size_t index, std::string country, std::string term,
                           std::optional<int64_t> rank) {
        statuses[index].keyword.id = static_cast<int64_t>(index);
        statuses[index].keyword.country = std::move(country);
        statuses[index].keyword.term = std::move(term);
        if (!rank) return;
        statuses[index].recent.emplace_back();
        statuses[index].recent[0].rank = rank;
    };
    track(0, "de", "puppy", 4);
    track(1, "us", "PUPPY", 51);
    track(2, "us", "café", std::nullopt);
    // The German #4 is ignored because the chip is asked for "us". "PUPPY" matches whatever its
    // case, and the chip keeps the spelling it was given. Rank 51 already has the bad tone.
    const auto chip = MainLanguageTexts::chip("puppy", statuses, "us", {});
    EXPECT_EQ(chip, (MainLanguageTexts::Chip{"puppy", true, Tone::bad, "#51", "Not checked yet", "rank 51"}));
    const auto accent = MainLanguageTexts::chip("cafe", statuses, "us", {}); // accents are not folded
    EXPECT_FALSE(accent.checked);
    EXPECT_EQ(accent.rank, "not checked");
    EXPECT_EQ(accent.spokenRank, "not checked yet");
    // The check is still there and only its rank is gone, so this reads as outside the top 200,
    // not as unchecked.
    statuses[1].recent[0].rank = std::nullopt;
    EXPECT_EQ(MainLanguageTexts::chip("puppy", statuses, "us", {}).spokenRank, "not in the top 200");
}

} // namespace
} // namespace lumo::testing
