/*
 * Checks the account settings' wording and tones as plain functions of small value structs. One
 * connection decides a row's title, detail and connected flag together, one summary with a given
 * time decides the sync line and its tone, and one report row decides the comparison text. Several
 * conditions can hold at once, so many table rows pin down which of them wins. The cases share no
 * state and can run in any order.
 */
#include "app/model/settings/AccountTexts.h"
#include "base/LocaleData.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

TEST(AccountTexts, AppStoreConnectRow) {
    using Connection = AccountTexts::Connection;
    // The marker sits behind a prefix, so the title must come from finding it inside the message;
    // comparing the whole message would miss it. The detail then shows the message in full.
    const std::string noKey = std::string("Unexpected data: ") + AccountTexts::noWorkspaceKey;
    const std::string pass = "Your workspace's Apple key stays in Vantor; Lumo gets a 10-minute pass for each "
                             "session. Lumo only reads until you press Upload, Apply or Submit.";
    // The first row carries an error as well, yet the sign-in title wins and the error text is not
    // shown. With an error the row is not connected; without one it is, and the kind of key
    // changes just the detail. A missing kind reads the same as the workspace's own.
    const struct {
        Connection connection;
        std::string title;
        std::string detail;
        bool connected;
    } cases[] = {
        {{false, false, "Sign in with Vantor.", std::nullopt},
         "Needs a Vantor sign-in",
         "Lumo reads your apps and listings through your Vantor workspace.",
         false},
        {{true, true, noKey, ASCTokenSource::Kind::vantor()}, "No key in Vantor yet", noKey, false},
        {{true, true, "Server error 502", ASCTokenSource::Kind::vantor()},
         "Can't reach App Store Connect",
         "Server error 502",
         false},
        {{false, true, std::nullopt, ASCTokenSource::Kind::localKey("ABC123")},
         "Connected through Vantor",
         "Using the development key ABC123 from LUMO_ASC_CONFIG.",
         true},
        {{true, true, std::nullopt, ASCTokenSource::Kind::vantor()}, "Connected through Vantor", pass, true},
        {{true, true, std::nullopt, std::nullopt}, "Connected through Vantor", pass, true},
    };
    // All three functions read the same connection, so a title that says connected can't go with a
    // false flag.
    for (const auto& c : cases) {
        EXPECT_EQ(AccountTexts::ascTitle(c.connection), c.title) << c.detail;
        EXPECT_EQ(AccountTexts::ascDetail(c.connection), c.detail);
        EXPECT_EQ(AccountTexts::ascConnected(c.connection), c.connected) << c.detail;
    }
}

TEST(AccountTexts, SessionRowAndVendorNumber) {
    // Of the address only the host is shown; the scheme and the path are dropped.
    EXPECT_EQ(AccountTexts::signedInLine("https://api.vantor.app/base"), "Signed in \u00b7 api.vantor.app");
    // Text with no host in it leaves the part after the dot empty but keeps the rest of the line.
    EXPECT_EQ(AccountTexts::signedInLine("not a url"), "Signed in \u00b7 ");
    EXPECT_EQ(AccountTexts::workspaceTitle(std::nullopt, "ws-1"), "ws-1");
    EXPECT_EQ(AccountTexts::workspaceTitle("Acme", "ws-1"), "Acme");
    EXPECT_EQ(AccountTexts::workspaceSettingsURL("https://vantor.app"), "https://vantor.app/workspace/settings");
    // A path already in the address is kept, and its closing slash is not doubled when the
    // settings path is added.
    EXPECT_EQ(AccountTexts::workspaceSettingsURL("https://vantor.app/team/"),
              "https://vantor.app/team/workspace/settings");
    EXPECT_EQ(AccountTexts::vendorText(std::nullopt), "Not set");
    // An empty number reads the same as a missing one.
    EXPECT_EQ(AccountTexts::vendorText(""), "Not set");
    EXPECT_EQ(AccountTexts::vendorText("8765"), "8765");
}

TEST(AccountTexts, SummaryLine) {
    // The time is passed in, so the results don't depend on when the test runs.
    const double now = 1'750'000'000;
    using Summary = AccountTexts::Summary;
    // Off wins over all the rest: the first row also has the second flag set and records pending,
    // and still reads as off with no tone. Pending counts 2 and 1 add up to "3 waiting" and hold
    // the tone at okay. With nothing waiting, the second flag alone turns good into bad while the
    // text still begins with "Synced".
    const struct {
        Summary summary;
        Tone tone;
        std::string text; // the start of the text
    } cases[] = {
        {{false, true, now - 60, SyncPending{2, 1, 10}}, Tone::none, "Off \u00b7 nothing is sent"},
        {{true, false, std::nullopt, std::nullopt}, Tone::okay, "Not synced yet"},
        {{true, false, now - 300, SyncPending{2, 1, 10}}, Tone::okay, "3 waiting \u00b7 last synced "},
        {{true, true, now - 300, SyncPending{0, 0, 1234}}, Tone::bad, "Synced "},
        {{true, false, now - 300, SyncPending{0, 0, 1234}}, Tone::good, "Synced "},
        {{true, false, now - 300, std::nullopt}, Tone::good, "Synced "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AccountTexts::summaryTone(c.summary), c.tone) << c.text;
        EXPECT_TRUE(AccountTexts::summaryText(c.summary, now).starts_with(c.text))
            << AccountTexts::summaryText(c.summary, now);
    }
    const std::string synced = AccountTexts::summaryText({true, false, now - 300, SyncPending{0, 0, 1234}}, now);
    // The expected number is built with the same grouping function, so the check holds whichever
    // separator the locale uses.
    EXPECT_TRUE(synced.ends_with(" \u00b7 " + LocaleData::groupedInteger(1234) + " records")) << synced;
    // Without pending counts the total is unknown, so the records part is left out and not shown
    // as zero.
    EXPECT_EQ(AccountTexts::summaryText({true, false, now - 300, std::nullopt}, now).find(" records"),
              std::string::npos);
}

TEST(AccountTexts, ComparisonRows) {
    // Rows match only when both counts and the digest agree. The second row differs in the digest
    // alone and the third in the second number alone, though both sides still read 3. Without a
    // server entry the count becomes a dash and the help says why. Underscores in a kind turn into
    // spaces.
    const struct {
        SyncVerifyReport::KindRow row;
        bool matches;
        std::string kind;
        std::string inVantor;
        std::string help;
    } cases[] = {
        {{"price_change", {3, 0, "d"}, KindManifest{3, 0, "d"}}, true, "price change", "\u00b7 3 in Vantor", ""},
        {{"app", {3, 0, "d"}, KindManifest{3, 0, "e"}}, false, "app", "\u00b7 3 in Vantor", ""},
        {{"app", {3, 0, "d"}, KindManifest{3, 1, "d"}}, false, "app", "\u00b7 3 in Vantor", ""},
        {{"keyword", {3, 0, "d"}, std::nullopt}, false, "keyword", "\u00b7 \u2014 in Vantor",
         "Vantor didn't report this kind"},
    };
    for (const auto& c : cases) {
        const auto text = AccountTexts::kindRow(c.row);
        EXPECT_EQ(text.matches, c.matches) << c.kind;
        EXPECT_EQ(text.kind, c.kind);
        EXPECT_EQ(text.here, "3 here");
        EXPECT_EQ(text.inVantor, c.inVantor);
        EXPECT_EQ(text.help, c.help);
    }
    SyncVerifyReport report;
    // An empty list gives no sentence at all, so the caller has nothing to show.
    EXPECT_FALSE(AccountTexts::onlyInVantor(report));
    report.onlyOnServer = {"a", "b"};
    EXPECT_EQ(AccountTexts::onlyInVantor(report), "2 record(s) are only in Vantor; Lumo leaves them alone.");
}

} // namespace
} // namespace lumo
