/*
 * Drives the propose_listing tool through a server and checks both the exact answer and what the
 * store holds afterwards. Tests build arguments with draft(), send them as a named agent with
 * propose(), and read back drafts and english_ok exceptions; approve() sets up an approved draft
 * first where fields should carry over. Together they pin down the order of the tool's checks,
 * since a refusal before the exceptions are saved leaves none, while a later one leaves them in
 * place. Proposal ids count up from 1 within a test, so the draft numbers in the answers depend on
 * the order of calls.
 */
#include "mcp/DraftToolFixture.h"

#include <algorithm>

using lumo::ListingText;
using lumo::Proposal;
using nlohmann::json;

namespace {

class ProposeListingTool : public lumo::testing::DraftToolFixture {
protected:
    // Fills in what a valid call needs. Passing {} gives a null json, which the first assignment
    // turns into an object. The rationale is added when the key is absent, so a test can send a
    // blank or null one of its own.
    json draft(const std::string& locale, json fields) {
        fields["app_id"] = app.id;
        fields["locale"] = locale;
        if (!fields.contains("rationale")) fields["rationale"] = "Words people search.";
        return fields;
    }

    // The agent name picks the server and ends up as the draft's createdBy. It matters for
    // replacing drafts, which goes by author, and for reviews.
    Outcome propose(const json& arguments, const std::string& agent = "claude") {
        return call(serverFor(agent), "propose_listing", arguments);
    }

    // Looks at open drafts unless told otherwise. To show that nothing at all was saved, pass the
    // other statuses too, because an approved or replaced proposal is not in the default result.
    std::vector<Proposal> stored(const std::vector<std::string>& statuses = {"draft"}) {
        return store.proposals(app.id, statuses);
    }

    // The english_ok exceptions live in the app's settings under keys of the form
    // local-ok:language:term. The tests expect them in key order, not in the order they were
    // saved.
    std::vector<std::pair<std::string, std::string>> exceptions() {
        return store.appSettings(app.id, "local-ok:");
    }

    // An approved draft of the locale, as the review flow leaves it.
    int64_t approve(const ListingText& listing) {
        // The author is gemini, not the default agent of propose(), so a draft sent afterwards by
        // claude meets another agent's approved text. It takes an id from the same sequence,
        // usually 1.
        const auto id = store.addProposal(app.id, listing, "why", {}, "gemini").id;
        store.decideProposal(id, "approved");
        return id;
    }

    // The keys here are ListingText's own, such as promotionalText and whatsNew, not the tool's
    // promotional_text and whats_new. No sourceASO is set; tests that need one assign it
    // afterwards.
    static ListingText listing(const std::string& locale, json fields) {
        fields["locale"] = locale;
        return ListingText::fromJSON(fields);
    }

    // A complete draft that passes the checks without remarks: with six fields sent there is no
    // note about fields left alone, and 92 of 100 keyword characters draw no advice to add more.
    // Tests copy it and change one field.
    const json allSix = {
        {"name", "Gewohnheit"},      {"subtitle", "Ziele jeden Tag"}, {"keywords", std::string(92, 'z')},
        {"promotional_text", "Neu"}, {"description", "Ein Text."},    {"whats_new", "Fehler behoben."}};
};

} // namespace

TEST_F(ProposeListingTool, RefusalsComeInStepOrderAndStoreNothing) {
    // The spaces, the line break and the case around the label vary on purpose: a label must be
    // recognised after trimming and without regard to case.
    const std::string label = " Subtitle \u2014 English Meaning\n";
    // One character over the limit of 30 for both name and subtitle.
    const std::string tooLong(31, 'n');
    struct Case {
        json arguments;
        Outcome outcome;
    };
    // Where a case breaks several rules, the expected text shows which check comes first: the
    // fourth has a label in its keywords and a name that is too long, and the label wins. Lengths
    // are reported together, so the sixth names both fields at once.
    const std::vector<Case> cases = {
        {{{"app_id", "nope"}}, error(lumo::testing::unknownApp("nope"))},
        {{{"app_id", app.id}}, error("Unexpected data: Missing locale")},
        {draft("en-us", {}),
         error("Unexpected data: en-us isn't an App Store Connect listing locale. See storefronts.")},
        {draft("en-US", {{"keywords", "habit," + label}, {"name", tooLong}}),
         error("Unexpected data: Replace the listing field label with an actual search term.")},
        {draft("en-US", {{"keyword_notes", {{{"term", "NAME \u2014 english meaning"}}}}}),
         error("Unexpected data: Replace the listing field label with an actual search term.")},
        {draft("en-US", {{"name", tooLong}, {"subtitle", tooLong}}),
         error("Unexpected data: Name is 31 characters; the limit is 30. Subtitle is 31 characters; the "
               "limit is "
               "30.")},
        {draft("en-US", {{"name", "Habit"}, {"rationale", " "}}),
         error("Unexpected data: rationale is empty. Pass one or two sentences in English: why these words.")},
    };
    for (const auto& [arguments, outcome] : cases)
        EXPECT_EQ(propose(arguments), outcome) << arguments.dump();
    EXPECT_TRUE(stored({"draft", "approved", "replaced"}).empty());
}

TEST_F(ProposeListingTool, APartialMainLanguageDraftSaysWhatStaysAsItIs) {
    EXPECT_EQ(
        propose(draft("en-US", {{"name", "Habit"}, {"subtitle", "Daily goals"}})),
        ok("Draft #1 saved for en-US. " + ownerReviews +
           "\nIt changes only what you sent; the keywords, promotional text, description, What's New stay "
           "as App Store Connect has them now."));
    // The answer describes a partial draft, and the stored listing holds just the two fields that
    // were sent. The others are not filled in from anywhere, because no approved draft of en-US
    // exists.
    const auto saved = stored();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].createdBy, "claude");
    EXPECT_EQ(saved[0].rationale, "Words people search.");
    EXPECT_EQ(saved[0].listing, listing("en-US", {{"name", "Habit"}, {"subtitle", "Daily goals"}}))
        << "a main-language draft records no source";
}

// The empty entries and spaces are dropped before counting: streak,habit is 6 + 1 + 5 = 12
// characters, which leaves 88 free. The word habit is found in the name Habit Coach despite its
// capital.
TEST_F(ProposeListingTool, KeywordAdviceJudgesTheSubmittedField) {
    EXPECT_EQ(
        propose(draft("en-US", {{"name", "Habit Coach"},
                                {"subtitle", "Goals"},
                                {"keywords", " streak , ,habit ,  "},
                                {"promotional_text", "New"},
                                {"description", "Text."},
                                {"whats_new", "Fixes."}})),
        ok("Draft #1 saved for en-US. " + ownerReviews +
           "\nWorth fixing (propose again for this locale): The keyword field uses 12 of 100 characters; 88 "
           "are free for more researched words. Already in the name or subtitle, so wasted in keywords: "
           "habit."));
    EXPECT_EQ(stored()[0].listing.keywords, "streak,habit");

    // Only commas and spaces: an empty field that still counts as sent, so no note names it.
    auto onlyCommas = allSix;
    onlyCommas["keywords"] = " , ,";
    // en-GB isn't the app's main language, so the answer ends with agentsReview where the en-US
    // draft had ownerReviews.
    EXPECT_EQ(
        propose(draft("en-GB", onlyCommas)),
        ok("Draft #2 saved for en-GB. " + agentsReview +
           "\nWorth fixing (propose again for this locale): The keyword field uses 0 of 100 characters; 100 "
           "are free for more researched words."));
    EXPECT_EQ(store.proposal(2)->listing.keywords, "");

    // Measured once the spaces around terms are gone.
    std::string spaced;
    // Twenty terms of 4 letters make 80, and 19 separators of 4 characters add 76, so 156 are
    // sent. With single commas it is 80 + 19 = 99.
    for (int i = 0; i < 20; ++i)
        spaced += (i ? " ,  " : "") + std::string("abcd");
    auto wide = allSix;
    wide["keywords"] = spaced;
    EXPECT_EQ(propose(draft("en-AU", wide)), ok("Draft #3 saved for en-AU. " + agentsReview))
        << "156 characters as sent, 99 once normalized: within the limit, and full enough for no advice";

    // Ideographic and no-break spaces around terms go as well, and don't count against the limit.
    const auto japanese =
        propose(draft("ja", {{"keywords", "\u5bb6\u8a08\u7c3f,\u3000\u4e88\u7b97 ,\u00a0\u7bc0\u7d04"}}));
    // The length counts characters, not bytes: 3 + 2 + 2 for the terms and 2 commas make 9, while
    // the same text takes 23 bytes in UTF-8. The rest of the answer is not compared.
    EXPECT_NE(japanese.text.find("The keyword field uses 9 of 100 characters"), std::string::npos)
        << japanese.text;
    EXPECT_EQ(store.proposal(4)->listing.keywords, "\u5bb6\u8a08\u7c3f,\u4e88\u7b97,\u7bc0\u7d04");
}

TEST_F(ProposeListingTool, TheLocalWordRuleRefusesEnglishOutsideEnglish) {
    const std::string refusal =
        "Unexpected data: Not saved. Lumo's local-word rule: The subtitle and keyword "
        "field for de-DE must use the words people there type. English without a reason: "
        "\"planner\" (generic English words).\n";
    // The exception covers the term Zeitplan planner as a whole and doesn't excuse planner
    // standing alone, so the draft is still refused.
    const auto refused = propose(draft("de-DE", {{"keywords", "gewohnheit,planner"},
                                                 {"english_ok",
                                                  {{{"term", "Zeitplan planner"},
                                                    {"reason", "searched_in_english"},
                                                    {"why", "People there search it in English."}}}}}));
    EXPECT_TRUE(refused.isError);
    EXPECT_EQ(refused.text.substr(0, refusal.size()), refusal);
    // The key holds the language without its country and the term in lower case; the value joins
    // reason, term as written and why with bars.
    EXPECT_EQ(exceptions(), (std::vector<std::pair<std::string, std::string>>{
                                {"local-ok:de:zeitplan planner",
                                 "searched_in_english|Zeitplan planner|People there search it in English."}}))
        << "the exceptions an agent gave stay although its draft is refused";

    // The spaces and the capital are there to show that the term is trimmed, and that its
    // lower-case form is what the keyword planner is matched with.
    const json keepHabit = {
        {{"term", " Planner "}, {"reason", "searched_in_english"}, {"why", "People search it so."}}};
    EXPECT_TRUE(
        propose(draft("de-DE", {{"keywords", "gewohnheit,planner"}, {"keep_as_is", "on purpose"}})).isError)
        << "keep_as_is does not lift the rule";
    EXPECT_FALSE(
        propose(draft("de-DE", {{"keywords", "gewohnheit,planner"}, {"english_ok", keepHabit}})).isError);
    EXPECT_EQ(exceptions(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"local-ok:de:planner", "searched_in_english|Planner|People search it so."},
                  {"local-ok:de:zeitplan planner",
                   "searched_in_english|Zeitplan planner|People there search it in English."}}));
    // The first call saves the exception under fr. The second sends no english_ok and passes on
    // the strength of that entry alone.
    EXPECT_FALSE(propose(draft("fr-FR", {{"keywords", "planner"}, {"english_ok", keepHabit}})).isError);
    EXPECT_FALSE(propose(draft("fr-CA", {{"keywords", "planner"}})).isError)
        << "exceptions are kept per language, not per country";
}

TEST_F(ProposeListingTool, ExceptionsStayWhenTheDraftIsRefusedLaterButNotWhenTheCallIsMalformed) {
    const json planner = {
        {{"term", "planner"}, {"reason", "searched_in_english"}, {"why", "People search it so."}}};
    // Refused by the typography check, after the exceptions were saved.
    EXPECT_TRUE(
        propose(draft("de-DE",
                      {{"keywords", "planner"}, {"subtitle", "Ziele  jeden Tag"}, {"english_ok", planner}}))
            .isError);
    EXPECT_EQ(exceptions().size(), 1u);
    EXPECT_TRUE(stored().empty());

    // Clears the entry left by the call above. Otherwise the check after the loop couldn't tell
    // whether one of the malformed calls had saved it.
    store.setAppSetting(app.id, "local-ok:de:planner", std::nullopt, 0);
    struct Case {
        json fields;
        std::string error;
    };
    // Each case sends a valid exception for planner next to one fault. In the second the fault
    // sits in the list itself, and the good first item must not be saved either.
    const std::vector<Case> cases = {
        {{{"keywords", "planner"}, {"rationale", nullptr}, {"english_ok", planner}}, "Missing rationale"},
        {{{"keywords", "planner"}, {"english_ok", {planner[0], "ok"}}},
         "english_ok[1] must be an object, not a string."},
        {{{"keywords", "planner"}, {"english_ok", planner}, {"keyword_notes", {{{"term", 7}}}}},
         "keyword_notes[0].term must be a string, not 7."},
        {{{"keywords", "planner"}, {"english_ok", planner}, {"name", std::string(31, 'n')}},
         "Name is 31 characters; the limit is 30."},
        {{{"keywords", "planner"}, {"english_ok", planner}, {"keep_as_is", true}},
         "keep_as_is must be a string, not a boolean."},
    };
    for (const auto& [fields, error] : cases) {
        auto arguments = draft("de-DE", fields);
        // A null rationale in the table marks the case that must lack the key. Leaving it out
        // there wouldn't work, because draft() would put the default back.
        if (arguments["rationale"].is_null()) arguments.erase("rationale");
        // The loop variable error hides the fixture's helper of the same name, so the helper has
        // to be reached through this.
        EXPECT_EQ(propose(arguments), this->error("Unexpected data: " + error)) << fields.dump();
    }
    EXPECT_TRUE(exceptions().empty()) << "a malformed call, or one refused before the exceptions, saves none";
    EXPECT_TRUE(stored().empty());
}

TEST_F(ProposeListingTool, ControlCharactersNeverReachAStoredDraft) {
    // The first text passes its length, 9 characters plus the NUL, because a string built from the
    // bare literal would end before the NUL and hold nothing forbidden.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"description", std::string("Ein Text.\0", 10)}, {"whats_new", "Neu\x1b[1m"}, {"name", "Hab\x07it"}};
    for (const auto& [field, text] : fields) {
        const auto answer = propose(draft("en-US", {{field, text}}));
        EXPECT_TRUE(answer.isError) << field;
        EXPECT_NE(answer.text.find(field + " holds the control character U+00"), std::string::npos)
            << answer.text;
    }
    // The keep_as_is text lifts the typography check, which leaves this call to test how control
    // characters are treated.
    EXPECT_FALSE(
        propose(draft("en-US", {{"description", "Line one.\nLine\ttwo."}, {"keep_as_is", "layout"}})).isError)
        << "line breaks and tabs are text";
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ProposeListingTool, EnglishLocalesSkipTheRuleAndNeverReadEnglishOK) {
    // The item has no term and an unknown reason, yet an English locale accepts the call. The
    // French call below shows that an item without a term is refused where the list is read.
    EXPECT_FALSE(propose(draft("en-GB", {{"keywords", "habit,tracker"}, {"english_ok", {{{"reason", "x"}}}}}))
                     .isError);
    EXPECT_TRUE(exceptions().empty());
    EXPECT_EQ(propose(draft("fr-FR", {{"keywords", "habitude"}, {"english_ok", {{{"reason", "name"}}}}})),
              error("Unexpected data: english_ok: each item needs a term."));
}

TEST_F(ProposeListingTool, TheMainLanguageMeetsTheRuleOutsideEnglishToo) {
    // The app must be saved again before the call, because the server works from the store and not
    // from this object.
    app.primaryLocale = "de-DE";
    store.saveApp(app);
    const auto refused = propose(draft("de-DE", {{"subtitle", "Daily planner"}}));
    EXPECT_TRUE(refused.isError);
    EXPECT_NE(refused.text.find("\"Daily planner\" (generic English words)"), std::string::npos)
        << refused.text;
    // This is draft #1 although a call came before it: the refused one took no id. As the main
    // language, German now gets the ownerReviews ending.
    EXPECT_EQ(propose(draft("de-DE", allSix)), ok("Draft #1 saved for de-DE. " + ownerReviews));
}

TEST_F(ProposeListingTool, TypographyProblemsAreListedByFieldUnlessKeptOnPurpose) {
    // The keywords hold a double space as well, but the expected refusal lists the subtitle and
    // the description alone.
    const json sloppy = {
        {"subtitle", "Ziele  jeden Tag"}, {"description", " Ein Text."}, {"keywords", "a  b"}};
    EXPECT_EQ(propose(draft("de-DE", sloppy)),
              error("Unexpected data: Not saved. Fix and propose again (or add keep_as_is saying why):\n"
                    "subtitle: Double space.\ndescription: Leading or trailing space."));
    auto kept = sloppy;
    kept["keep_as_is"] = "The layout needs it.";
    EXPECT_FALSE(propose(draft("de-DE", kept)).isError);
}

TEST_F(ProposeListingTool, APartialTranslationKeepsTheApprovedFieldsOfItsLocale) {
    store.setAppSetting(app.id, "listingSnapshot",
                        R"([{"locale":"en-US","name":"Habit","subtitle":"Daily goals","keywords":"streak"}])",
                        100);
    auto approvedListing =
        listing("de-DE", {{"name", "Gewohnheit"}, {"subtitle", "Ziele"}, {"keywords", "ziel"}});
    // The recorded source equals the main listing in the snapshot, field by field. That match is
    // what lets the approved German texts be carried into a new partial draft; the next test
    // changes one field and is refused.
    approvedListing.sourceASO = ListingText::ASOSource{"en-US", "Habit", "Daily goals", "streak"};
    const auto approvedID = approve(approvedListing);

    EXPECT_EQ(propose(draft("de-DE", {{"description", "Ein Text."}})),
              ok("Draft #2 saved for de-DE. " + agentsReview +
                 "\nIt keeps the name, subtitle, keywords from approved "
                 "draft #" +
                 std::to_string(approvedID) + ", which isn't uploaded yet, so approving it drops nothing."));
    // The new draft is the approved one plus the description, and it keeps the same recorded
    // source. Name, subtitle and keywords were never sent in this call.
    auto expected = approvedListing;
    expected.description = "Ein Text.";
    EXPECT_EQ(stored()[0].listing, expected);
    EXPECT_EQ(store.proposal(approvedID)->status, "approved") << "the approved draft stays until a decision";
}

TEST_F(ProposeListingTool, APartialTranslationOfAnOlderMainListingIsRefused) {
    store.setAppSetting(app.id, "listingSnapshot",
                        R"([{"locale":"en-US","name":"Habit","subtitle":"Daily goals"}])", 100);
    auto approvedListing = listing("de-DE", {{"name", "Gewohnheit"}, {"subtitle", "Ziele"}});
    // The approved texts were measured against the subtitle Goals, while the snapshot now says
    // Daily goals, so carrying them over would mix translations of two different listings.
    approvedListing.sourceASO = ListingText::ASOSource{"en-US", "Habit", "Goals", std::nullopt};
    approve(approvedListing);

    EXPECT_EQ(
        propose(draft("de-DE", {{"description", "Ein Text."}})),
        error("Unexpected data: The main listing changed. Read get_app_context and resubmit the complete "
              "localized draft after checking the carried fields."));
    EXPECT_TRUE(stored().empty());

    // Sending the six fields carries nothing over, so the outdated source of the approved draft no
    // longer stands in the way.
    EXPECT_FALSE(propose(draft("de-DE", allSix)).isError);
    EXPECT_EQ(stored()[0].listing.sourceASO,
              (ListingText::ASOSource{"en-US", "Habit", "Daily goals", std::nullopt}))
        << "a complete draft records today's main listing";
}

// The approved draft's texts sent again change nothing, whatever main listing the draft was measured
// against; new english_ok exceptions are kept and said.
TEST_F(ProposeListingTool, TheApprovedTextsSentAgainSaveNoDraftAndSayWhatWasSaved) {
    auto approvedListing = listing("de-DE", {{"name", allSix["name"]},
                                             {"subtitle", allSix["subtitle"]},
                                             {"keywords", allSix["keywords"]},
                                             {"promotionalText", allSix["promotional_text"]},
                                             {"description", allSix["description"]},
                                             {"whatsNew", allSix["whats_new"]}});
    approvedListing.sourceASO = ListingText::ASOSource{"en-US", "Habit", "Old goals", std::nullopt};
    const auto approved = approve(approvedListing);
    const json planner = {{{"term", "Planner"}, {"reason", "name"}, {"why", "The app's own brand word."}}};
    auto sent = allSix;
    sent["english_ok"] = planner;

    // The answer has two parts because two things happened: no draft was saved, but the exception
    // was, and the agent is told about it.
    EXPECT_EQ(propose(draft("de-DE", sent)),
              ok("The texts are unchanged: draft #" + std::to_string(approved) +
                 " already holds these texts. Saved english_ok for \"Planner\"."));
    // The same english_ok goes along again, but it is already stored, so this time the answer
    // reports no saving.
    EXPECT_EQ(propose(draft("de-DE", sent), "gemini"),
              ok("Nothing changed: draft #" + std::to_string(approved) + " already holds these texts."));
    EXPECT_EQ(stored({"draft", "approved", "replaced"}).size(), 1u);
    EXPECT_EQ(exceptions().size(), 1u);

    auto changed = allSix;
    changed["description"] = "Ein anderer Text.";
    changed["english_ok"] = {{{"term", "Pro"}, {"reason", "name"}, {"why", "The app's plan is called Pro."}}};
    const auto saved = propose(draft("de-DE", changed));
    // The long text before this ending isn't compared. What counts is that an ordinary saved draft
    // also reports its new exception.
    EXPECT_TRUE(saved.text.ends_with(" Saved english_ok for \"Pro\".")) << saved.text;
    EXPECT_EQ(stored({"draft"}).size(), 1u);
}

TEST_F(ProposeListingTool, TheMainListingAsItWillShipIsTheRecordedSource) {
    EXPECT_FALSE(propose(draft("fr-FR", {{"name", "Habitude"}})).isError);
    EXPECT_EQ(stored()[0].listing.sourceASO,
              (ListingText::ASOSource{"en-US", "Habit", std::nullopt, std::nullopt}))
        << "without any main listing the app's name stands in";

    store.setAppSetting(app.id, "listingSnapshot", R"([{"locale":"en-US","name":"Habit","subtitle":"Old"}])",
                        100);
    // The approved en-US draft is laid over the snapshot: it supplies the subtitle and the
    // keywords, and the name still comes from the snapshot.
    approve(listing("en-US", {{"subtitle", "New goals"}, {"keywords", "streak"}}));
    // The name differs from the first call's, so a new draft replaces the earlier one and
    // stored()[0] is the one just saved.
    EXPECT_FALSE(propose(draft("fr-FR", {{"name", "Habitudes"}})).isError);
    EXPECT_EQ(stored()[0].listing.sourceASO,
              (ListingText::ASOSource{"en-US", "Habit", "New goals", "streak"}));
}

TEST_F(ProposeListingTool, ANewDraftReplacesOnlyItsAuthorsOpenDraftOfTheLocale) {
    propose(draft("en-US", {{"name", "Habit"}}), "claude");
    // The same text as claude's open draft, yet codex gets a draft of its own. It is also
    // untouched by claude's next one, which replaces #1.
    propose(draft("en-US", {{"name", "Habit"}}), "codex");
    propose(draft("en-US", {{"name", "Habit Pro"}}), "claude");
    std::vector<std::pair<int64_t, std::string>> statuses;
    for (const auto& proposal : stored({"draft", "replaced"}))
        statuses.emplace_back(proposal.id, proposal.status);
    // Sorted by id, so the comparison doesn't depend on the order in which the store returns
    // proposals.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses,
              (std::vector<std::pair<int64_t, std::string>>{{1, "replaced"}, {2, "draft"}, {3, "draft"}}));
}

TEST_F(ProposeListingTool, KeywordNotesKeepTheirTextMembers) {
    // The second note has no term and is dropped. The third has an empty term and is kept, so it
    // is the presence of the key that decides.
    const json notes = {{{"term", "Gewohnheit"}, {"meaning", "habit"}, {"idea", "habits"}},
                        {{"meaning", "no term, no note"}},
                        {{"term", ""}, {"sounds", ""}}};
    EXPECT_FALSE(propose(draft("en-US", {{"name", "Habit"}, {"keyword_notes", notes}})).isError);
    EXPECT_EQ(stored()[0].keywords,
              (std::vector<Proposal::ProposedKeyword>{{"Gewohnheit", "habit", std::nullopt, "habits"},
                                                      {"", std::nullopt, "", std::nullopt}}))
        << "empty texts are kept as sent";
    EXPECT_EQ(
        propose(draft("en-US", {{"name", "Habit"}, {"keyword_notes", {{{"term", "a"}, {"sounds", 3}}}}})),
        error("Unexpected data: keyword_notes[0].sounds must be a string, not 3."));
}

TEST_F(ProposeListingTool, ACallThatWouldChangeNothingIsRefusedAndStoresNothing) {
    const auto approvedID = approve(listing("de-DE", {{"name", "Gewohnheit"}, {"subtitle", "Ziele"}}));
    ASSERT_FALSE(propose(draft("de-DE", {{"description", "Ein Text."}})).isError);
    const std::string refusal = "Unexpected data: Nothing to save for de-DE: send at least one of name, subtitle, "
                                "keywords, promotional_text, description or whats_new.";
    const json planner = {
        {{"term", "planner"}, {"reason", "searched_in_english"}, {"why", "People search it so."}}};
    // No field, six empty fields, and notes with an exception but no listing text are treated
    // alike: none of them is something to save.
    const std::vector<json> calls = {
        draft("de-DE", {}),
        draft("de-DE", {{"name", ""}, {"subtitle", ""}, {"keywords", ""}, {"promotional_text", ""},
                        {"description", ""}, {"whats_new", ""}}),
        draft("de-DE", {{"keyword_notes", {{{"term", "ziel"}, {"meaning", "goal"}}}}, {"english_ok", planner}}),
    };
    for (const auto& arguments : calls)
        EXPECT_EQ(propose(arguments), error(refusal)) << arguments.dump();
    const auto open = stored();
    ASSERT_EQ(open.size(), 1u) << "the open draft is not replaced";
    // The approved draft took the id before it, so this is the draft saved at the start of the
    // test, still open.
    EXPECT_EQ(open[0].id, approvedID + 1);
    EXPECT_TRUE(exceptions().empty()) << "a refused call keeps no exception either";
}

TEST_F(ProposeListingTool, ADraftNeverReplacesItsAuthorsOpenDraftWithLess) {
    ASSERT_FALSE(propose(draft("en-US", {{"name", "Habit"}, {"subtitle", "Daily goals"}, {"keywords", "streak"}}))
                     .isError);
    // In contrast to an approved draft, an open one lends no fields to the next. A draft with
    // fewer fields is therefore refused, and the answer names those that would be lost.
    EXPECT_EQ(propose(draft("en-US", {{"subtitle", "Goals every day"}})),
              error("Unexpected data: Not saved: it would replace your draft #1 for en-US, which also has the name, "
                    "keywords. Send those again with your change, so nothing of that draft is lost."));
    EXPECT_EQ(store.proposal(1)->status, "draft");

    EXPECT_FALSE(propose(draft("en-US", {{"subtitle", "Goals every day"}}), "codex").isError)
        << "another agent's draft replaces nothing";
    EXPECT_FALSE(
        propose(draft("en-US", {{"name", "Habit"}, {"subtitle", "Goals every day"}, {"keywords", "streak,habit"}}))
            .isError);
    EXPECT_EQ(store.proposal(1)->status, "replaced");

    // Fields carried from the approved draft count: the saved draft has them.
    approve(listing("en-GB", {{"name", "Habit"}, {"keywords", "streak"}}));
    ASSERT_FALSE(propose(draft("en-GB", {{"name", "Habit"}, {"subtitle", "Goals"}})).isError);
    // Sent alone, the subtitle would drop the name of the open draft, but name and keywords both
    // come from the approved one, so nothing is lost and the call passes.
    EXPECT_FALSE(propose(draft("en-GB", {{"subtitle", "Daily goals"}})).isError);
}

TEST_F(ProposeListingTool, SendingADraftAgainKeepsItAndItsReviews) {
    // Submits one ok as the given agent. The reviewer's name decides its effect: from opus it
    // leaves claude's draft open, from codex it approves it.
    const auto review = [&](const std::string& reviewer, int64_t id) {
        return call(serverFor(reviewer), "submit_review",
                    {{"app_id", app.id},
                     {"reviews", {{{"proposal_id", id}, {"verdict", "ok"}, {"back_translation", "Habit"}}}}});
    };
    ASSERT_FALSE(propose(draft("de-DE", allSix)).isError);
    ASSERT_FALSE(review("opus", 1).isError);
    ASSERT_EQ(store.proposal(1)->status, "draft") << "one ok of the writer's company approves nothing";
    // Taken before the texts are sent again, so the comparison below shows that the reviews were
    // neither dropped nor added to.
    const auto reviewsBefore = store.reviews(app.id);
    ASSERT_FALSE(reviewsBefore.empty());

    EXPECT_EQ(propose(draft("de-DE", allSix)), ok("Nothing changed: draft #1 already holds these texts."));
    const auto held = stored({"draft", "approved", "replaced"});
    ASSERT_EQ(held.size(), 1u) << "no new draft";
    EXPECT_EQ(held[0].status, "draft");
    EXPECT_EQ(store.reviews(app.id), reviewsBefore);

    auto changed = allSix;
    changed["promotional_text"] = "Jetzt neu";
    EXPECT_FALSE(propose(draft("de-DE", changed)).isError);
    EXPECT_EQ(store.proposal(1)->status, "replaced") << "a changed draft still replaces the open one";

    ASSERT_FALSE(review("codex", 2).isError);
    ASSERT_EQ(store.proposal(2)->status, "approved");
    // Another agent sending the approved texts gets the same answer as the author did for the open
    // draft, and no new draft is opened.
    EXPECT_EQ(propose(draft("de-DE", changed), "gemini"),
              ok("Nothing changed: draft #2 already holds these texts."))
        << "the approved draft waits for upload; the same texts need no review again";
    EXPECT_EQ(stored({"draft"}).size(), 0u);
}
