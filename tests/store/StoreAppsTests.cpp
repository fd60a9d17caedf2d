#include "base/LumoError.h"
#include "store/StoreFixture.h"

using namespace lumo;

namespace {

class StoreApps : public lumo::testing::StoreFixture {
protected:
    std::string countriesOf(const std::string& app) {
        return *raw->query("SELECT countries FROM apps WHERE id=?", {app}).front().textValue("countries");
    }
    std::string failureOf(const std::function<void()>& body) {
        try {
            body();
        } catch (const LumoError& error) {
            return error.message();
        }
        return "";
    }
};

} // namespace

TEST_F(StoreApps, SavingAgainKeepsTheFirstTimeAndClearsAbsentFields) {
    store->saveApp({"a", "Notes", "com.x", "123", 42, "de-DE", "https://icon", {"us", "de"}, 100});
    store->saveApp({"a", "Notes 2", std::nullopt, "123", 42, "de-DE", std::nullopt, {"us", "de"}, 200});
    const auto app = store->app("a");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "Notes 2");
    EXPECT_EQ(app->addedAt, 100);
    EXPECT_EQ(app->bundleID, std::nullopt);
    EXPECT_EQ(app->iconURL, std::nullopt);
    EXPECT_EQ(app->countries, (std::vector<std::string>{"us", "de"}));
    EXPECT_EQ(store->app("missing"), std::nullopt);
}

TEST_F(StoreApps, RowsWrittenElsewhereReadWithDefaults) {
    raw->run("INSERT INTO apps(id,name,countries,added_at) VALUES('bad','Bad','not json',5)");
    raw->run("INSERT INTO apps(id,name,countries,added_at) VALUES('mixed','Mixed','[\"us\",3]',5)");
    EXPECT_EQ(store->app("bad")->countries, std::vector<std::string>{});
    EXPECT_EQ(store->app("mixed")->countries, std::vector<std::string>{});
    // NOT NULL keeps NULL out of primary_locale, so the default only shows for a value that is not text.
    raw->run("INSERT INTO apps(id,name,primary_locale,countries,added_at) VALUES('blob','N',x'41','[]',5)");
    EXPECT_EQ(store->app("blob")->primaryLocale, "en-US");
}

TEST_F(StoreApps, AppsAreListedByNameIgnoringCase) {
    addApp("3", "gamma");
    addApp("1", "Beta");
    addApp("2", "alpha");
    std::vector<std::string> names;
    for (const auto& app : store->apps())
        names.push_back(app.name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "gamma"}));
}

TEST_F(StoreApps, AddKeywordRefusesEmptyTermsAndFieldLabels) {
    addApp("a");
    EXPECT_EQ(failureOf([&] { addKeyword("a", "us", " \n\t "); }), "Empty keyword");
    EXPECT_EQ(failureOf([&] { addKeyword("a", "us", "SUBTITLE \u2014 English meaning"); }),
              "Enter the search term itself. This text is a listing field label.");
    EXPECT_FALSE(failureOf([&] { addKeyword("nobody", "us", "notes"); }).empty())
        << "the foreign key refuses it";
    EXPECT_TRUE(raw->query("SELECT * FROM keywords").empty());
}

TEST_F(StoreApps, AddKeywordStoresTheTrimmedTermWithItsCaseAndTheLowerCasedCountry) {
    addApp("a");
    const auto keyword = addKeyword("a", "DE", "  Notiz App \n");
    EXPECT_EQ(keyword.term, "Notiz App");
    EXPECT_EQ(keyword.idea, "Notiz App");
    EXPECT_EQ(keyword.country, "de");
    EXPECT_EQ(keyword.source, "owner");
    EXPECT_TRUE(keyword.active);
    addKeyword("a", "de", "notiz app");
    addKeyword("a", "De", "Notiz App");
    EXPECT_EQ(store->keywords("a", std::nullopt, true).size(), 2u)
        << "terms differing in case are two keywords";
    EXPECT_EQ(countriesOf("a"), R"(["us","de"])");
}

TEST_F(StoreApps, AddingAgainReactivatesAndKeepsWhatTheCallerLeftOut) {
    addApp("a");
    clock.set(1000);
    const auto first = store->addKeyword("a", "fr", "bloc", "notes", "notepad", "blok", "agent");
    store->setKeywordActive(first.id, false);
    clock.set(2000);
    auto again = store->addKeyword("a", "fr", "bloc", "bloc", std::nullopt, std::nullopt, "owner");
    EXPECT_EQ(again.id, first.id);
    EXPECT_TRUE(again.active);
    EXPECT_EQ(again.idea, "notes") << "an idea equal to the term keeps the stored idea";
    EXPECT_EQ(again.meaning, "notepad");
    EXPECT_EQ(again.sounds, "blok");
    EXPECT_EQ(again.source, "agent");
    EXPECT_EQ(again.addedAt, 1000);
    again = store->addKeyword("a", "fr", "bloc", "writing", "pad", std::nullopt, "owner");
    EXPECT_EQ(again.idea, "writing");
    EXPECT_EQ(again.meaning, "pad");
}

TEST_F(StoreApps, AFailedCountryAppendLeavesNoKeywordBehind) {
    addApp("a");
    raw->run("UPDATE apps SET countries='not json' WHERE id='a'");
    EXPECT_THROW(addKeyword("a", "jp", "memo"), LumoError);
    EXPECT_TRUE(raw->query("SELECT * FROM keywords").empty());
}

TEST_F(StoreApps, KeywordsAreOrderedByIdeaAndHideFieldLabelsUnlessInactiveAreWanted) {
    addApp("a");
    store->addKeyword("a", "us", "zebra", "Alpha", std::nullopt, std::nullopt, "owner");
    store->addKeyword("a", "de", "zebra de", "alpha", std::nullopt, std::nullopt, "owner");
    store->addKeyword("a", "us", "apple", "beta", std::nullopt, std::nullopt, "owner");
    raw->run("INSERT INTO keywords(app_id,country,term,idea,added_at) VALUES('a','us',?, 'aaa', 0)",
             {"name \u2014 english meaning"});
    const auto dropped = addKeyword("a", "fr", "omelette");
    store->setKeywordActive(dropped.id, false);

    std::vector<std::string> terms;
    for (const auto& keyword : store->keywords("a", std::nullopt, false))
        terms.push_back(keyword.term);
    EXPECT_EQ(terms, (std::vector<std::string>{"zebra de", "zebra", "apple"}));
    EXPECT_EQ(store->keywords("a", std::nullopt, true).size(), 5u);
    EXPECT_EQ(store->keywords("a", "DE", false).size(), 1u);
}

TEST_F(StoreApps, DataVersionMovesOnlyForOtherConnections) {
    addApp("a");
    const int64_t before = store->dataVersion();
    addKeyword("a", "us", "notes");
    EXPECT_EQ(store->dataVersion(), before);
    raw->run("UPDATE apps SET name='Other' WHERE id='a'");
    EXPECT_NE(store->dataVersion(), before);
}

TEST_F(StoreApps, DeletingAnAppRemovesItsKeywordsAndChecks) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "notes");
    store->saveCheck(check(1, 3), keyword.id);
    store->deleteApp("a");
    store->deleteApp("never there");
    EXPECT_TRUE(raw->query("SELECT * FROM keywords").empty());
    EXPECT_TRUE(raw->query("SELECT * FROM checks").empty());
}

TEST_F(StoreApps, SettingCountriesLeavesTheRestOfTheRowAsAnotherWriterLeftIt) {
    store->saveApp({"a", "Notes", "com.x", "123", 42, "de-DE", "https://icon", {"us"}, 100});
    raw->run("UPDATE apps SET name='Renamed' WHERE id='a'");
    EXPECT_TRUE(store->setAppCountries("a", {"gb", "de"}));
    const auto app = store->app("a");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, "Renamed");
    EXPECT_EQ(app->countries, (std::vector<std::string>{"gb", "de"}));
    EXPECT_FALSE(store->setAppCountries("missing", {"us"}));
    EXPECT_FALSE(store->app("missing"));
}
