/*
 * Checks how the model connects to Apple Ads, asks it for keyword ideas and tracks one of them. A
 * client comes either from key files that connectAppleAds finds in the test's folder or from
 * stage, which plants one that talks to a local fake. Calls on connections start background work,
 * so settle or a timed wait comes before the results are read.
 */
#include "ModelFixture.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsCredentials.h"
#include "app/model/ConnectionsModel.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAppleAds.h"
#include "fakes/TestKeys.h"

#include <QTest>
#include <filesystem>
#include <fstream>

namespace lumo::testing {
namespace {

class AppleAdsModel : public ModelFixture {
protected:
    // Generated once and shared by the tests of this class, so the fake's public key and the
    // credentials' private key belong together.
    static inline const TestKey key = TestKey::generate();

    // A key file on this machine, as a developer writes it by hand.
    void writeKeyFile() {
        // config.json refers to the key by path. That path goes into the JSON as it is, so the
        // folder's name must need no escaping.
        std::filesystem::create_directories(folder.path() / "apple-ads");
        std::ofstream(folder.file("key.p8")) << key.pkcs8PEM;
        std::ofstream(folder.file("apple-ads/config.json"))
            << R"({"clientID":"SEARCHADS.c","teamID":"SEARCHADS.t","keyID":"k1","keyPath":")"
            << folder.file("key.p8") << R"("})";
    }

    void selectLiveApp() {
        TrackedApp app = addApp("a", "Alpha", {"us", "de"});
        // The store id is what makes the app live; IdeasNeedALiveApp leaves it out to get the
        // refusal.
        app.storeID = 123456;
        server->saveApp(app);
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
};

TEST_F(AppleAdsModel, ConnectsWithAKeyOnThisMachineOrWithNone) {
    model().connections().connectAppleAds();
    settle();
    EXPECT_FALSE(model().connections().ads());
    EXPECT_FALSE(model().connections().adsSource());

    writeKeyFile();
    model().connections().connectAppleAds();
    settle();
    EXPECT_TRUE(model().connections().ads());
    EXPECT_EQ(model().connections().adsSource(), AppleAdsVault::Source::file);
    EXPECT_FALSE(model().connections().adsKey());
}

TEST_F(AppleAdsModel, MovingWithoutAKeySaysSoAndChangesNothing) {
    std::string sentence;
    // The lambda captures nothing on purpose: it is a temporary, gone before a suspended coroutine
    // resumes. The references passed as parameters live in the coroutine's frame, and model and
    // sentence outlast the settle below.
    [](AppModel& model, std::string& out) -> QCoro::Task<> {
        out = co_await model.connections().moveAdsKeyToVantor();
    }(model(), sentence);
    settle();
    EXPECT_EQ(sentence, "There's no Apple Ads key on this computer.");
    EXPECT_FALSE(model().connections().ads());
}

TEST_F(AppleAdsModel, WithoutAClientThePopularityRefreshAndIdeasDoNothing) {
    selectLiveApp();
    model().connections().refreshAdsPopularity(false);
    model().connections().loadAppleIdeas("chess");
    settle();
    EXPECT_FALSE(model().connections().adsStatus());
    EXPECT_FALSE(model().connections().appleIdeasFor());
}

TEST_F(AppleAdsModel, IdeasKeepOnlyTheCurrentRequestsAnswer) {
    FakeAppleAds apple({key.publicPEM, "SEARCHADS.c", "SEARCHADS.t", "k1"});
    const auto ideasOf = [](const std::string& word, int count) {
        nlohmann::json ideas = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            ideas.push_back({{"text", word + " idea " + std::to_string(i)}, {"popularity", 50}});
        return ideas;
    };
    // The first request's answer comes last: only the current request's answer may stay.
    apple.setSuggestionsFor("chess", ideasOf("chess", 3), std::chrono::minutes(10));
    apple.setSuggestionsFor("clock", ideasOf("clock", 15));
    selectLiveApp();
    const AppleAdsCredentials credentials{"SEARCHADS.c", "SEARCHADS.t", "k1", key.pkcs8PEM, 42, std::nullopt};
    stage().setAds(std::make_shared<AppleAds>(credentials, std::make_shared<CurlHTTPClient>(), schedule,
                                              SystemSleeper::shared(), apple.endpoints()));
    model().connections().loadAppleIdeas("chess");
    model().connections().loadAppleIdeas("clock"); // picked before the first answer came
    // Waits for the clock answer while the chess one is still held back. Only then does release
    // let the older answer in, so it arrives last and has to be dropped.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !model().connections().appleIdeas().empty(); }, 10'000));
    apple.release();
    settle();
    EXPECT_EQ(model().connections().appleIdeasFor(), "a|clock");
    // The fake offers 15 ideas for clock and the model keeps 12. A list replaced by the chess
    // answer would hold 3.
    ASSERT_EQ(model().connections().appleIdeas().size(), 12u);
    EXPECT_EQ(model().connections().appleIdeas().front().text.rfind("clock idea", 0), 0u)
        << model().connections().appleIdeas().front().text;
    EXPECT_FALSE(model().connections().appleIdeasLoading());
    EXPECT_FALSE(model().connections().appleIdeasError());
}

TEST_F(AppleAdsModel, IdeasNeedALiveApp) {
    addApp("a", "Alpha");
    writeKeyFile();
    // With a client connected, the missing store id is the only thing left to cause the error.
    model().connections().connectAppleAds();
    model().reloadApps();
    settle();
    model().setSelectedAppID("a");
    model().connections().loadAppleIdeas("chess");
    settle();
    EXPECT_EQ(model().connections().appleIdeasError(), "Apple Ads has ideas only for apps that are live.");
    EXPECT_FALSE(model().connections().appleIdeasFor());
}

TEST_F(AppleAdsModel, TrackingAnIdeaStoresTheKeywordAndNamesTheCountry) {
    selectLiveApp();
    // A known code is shown by name, so "de" becomes Germany; "qx" has no name and appears in
    // capitals. A term of spaces counts as empty and gives an error instead of a keyword.
    const struct {
        std::string term;
        std::string country;
        std::string message;
    } cases[] = {
        {"Chess Timer", "de", "Tracking \u201CChess Timer\u201D in Germany. It's checked on the next run."},
        {"blitz", "qx", "Tracking \u201Cblitz\u201D in QX. It's checked on the next run."},
        {"  ", "us", "Unexpected data: Empty keyword"},
    };
    for (const auto& c : cases) {
        model().connections().trackIdea(c.term, c.country);
        settle();
        EXPECT_EQ(model().message(), c.message);
    }
    const auto keywords = server->keywords("a", "de", false);
    ASSERT_EQ(keywords.size(), 1u);
    EXPECT_EQ(keywords[0].term, "Chess Timer");
}

} // namespace
} // namespace lumo::testing
