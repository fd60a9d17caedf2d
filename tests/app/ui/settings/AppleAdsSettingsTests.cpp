#include "ModelFixture.h"
#include "ads/AppleAdsCredentials.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/settings/AppleAdsKeyState.h"
#include "app/model/settings/AppleAdsTabFace.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/GrowingTextBox.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/StyledText.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/settings/AdsStepBadge.h"
#include "app/ui/settings/AppleAdsSettingsTab.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/TestKeys.h"

#include <QAccessible>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QVariantAnimation>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

using nlohmann::json;
using Source = AppleAdsVault::Source;

AdAccount adAccount(int64_t id, std::string name, std::vector<std::string> roles = {"API Account Read Only"}) {
    return {id, std::move(name), std::move(roles)};
}

TEST(AppleAdsTabFace, TheGuideAsksForEachStepInTurn) {
    struct Case {
        std::string name;
        AppleAdsTabFace::Inputs in;
        bool keyMade, idsDone, idsEnabled, newKeyShown, connectEnabled;
        std::string keyButton;
    };
    const auto inputs = [](bool pending, bool ids, bool signedIn, bool working, bool copied) {
        AppleAdsTabFace::Inputs in;
        in.pendingKey = pending;
        in.idsParsed = ids;
        in.signedIn = signedIn;
        in.working = working;
        in.copied = copied;
        return in;
    };
    const std::vector<Case> cases = {
        {"nothing yet", inputs(false, false, true, false, false), false, false, false, false, false, "Make key"},
        {"ids pasted before a key", inputs(false, true, true, false, false), false, true, false, false, true,
         "Make key"},
        {"key made", inputs(true, false, true, false, false), true, false, true, true, false, "Copy key"},
        {"copied", inputs(true, false, true, false, true), true, false, true, true, false, "Copied"},
        {"ready", inputs(true, true, true, false, true), true, true, true, true, true, "Copied"},
        {"signed out", inputs(true, true, false, false, false), true, true, true, true, false, "Copy key"},
        {"working", inputs(true, true, true, true, false), true, true, true, true, false, "Copy key"},
    };
    for (const Case& c : cases) {
        const AppleAdsTabFace face = AppleAdsTabFace::of(c.in);
        EXPECT_FALSE(face.connected) << c.name;
        EXPECT_EQ(face.keyMade, c.keyMade) << c.name;
        EXPECT_EQ(face.idsDone, c.idsDone) << c.name;
        EXPECT_EQ(face.idsEnabled, c.idsEnabled) << c.name;
        EXPECT_EQ(face.newKeyShown, c.newKeyShown) << c.name;
        EXPECT_EQ(face.connectEnabled, c.connectEnabled) << c.name;
        EXPECT_EQ(face.keyButton, c.keyButton) << c.name;
    }
}

TEST(AppleAdsTabFace, TheConnectionNamesTheAccountAndWhereTheKeyIs) {
    AppleAdsTabFace::Inputs in;
    in.connected = true;
    in.signedIn = true;
    in.pendingKey = true; // never changes the state by itself
    in.keyFolder = "/home/u/.local/share/Vantor Lumo 2/apple-ads";
    in.modelStatus = "Up to date for the week of 2025-03-10.";

    AppleAdsTabFace face = AppleAdsTabFace::of(in);
    EXPECT_TRUE(face.connected);
    EXPECT_EQ(face.title, "Connected");
    EXPECT_TRUE(face.accountOptions.empty());
    EXPECT_EQ(face.selectedAccount, 0);
    EXPECT_EQ(face.statusLine, in.modelStatus) << "the model's sentence while the tab has none";
    EXPECT_FALSE(face.keyInVantor) << "no source reads as a key on this computer";
    EXPECT_EQ(face.keyWhere, "Key kept in your keyring, on this computer.");
    EXPECT_TRUE(face.moveEnabled);

    in.source = Source::file;
    in.accounts = {adAccount(1, "Solo")};
    EXPECT_EQ(AppleAdsTabFace::of(in).keyWhere,
              "Key file in /home/u/.local/share/Vantor Lumo 2/apple-ads, on this computer.");
    EXPECT_TRUE(AppleAdsTabFace::of(in).accountOptions.empty()) << "one account needs no picker";
    in.signedIn = false;
    EXPECT_FALSE(AppleAdsTabFace::of(in).moveEnabled);

    in.source = Source::vantor;
    in.accounts = {adAccount(1, "Main", {"Read Only", "API"}), adAccount(2, "Basic")};
    in.chosenAccountID = 2;
    in.chosenAccountName = "Basic";
    in.status = "Checked just now · API Account Read Only";
    in.working = true;
    face = AppleAdsTabFace::of(in);
    EXPECT_EQ(face.title, "Connected to Basic");
    EXPECT_EQ(face.accountOptions, (std::vector<AppleAdsTabFace::AccountOption>{
                                       {1, "Main (Read Only, API)"}, {2, "Basic (API Account Read Only)"}}));
    EXPECT_EQ(face.selectedAccount, 2);
    EXPECT_EQ(face.statusLine, in.status);
    EXPECT_TRUE(face.keyInVantor);
    EXPECT_EQ(face.keyWhere, "Key kept in Vantor; Lumo gets a one-hour pass when it needs one.");
    EXPECT_FALSE(face.disconnectEnabled);
    EXPECT_FALSE(face.checkEnabled);
}

TEST(AppleAdsKeyStatePick, PrefersAnAccountThatIsNotBasic) {
    struct Case {
        std::vector<AdAccount> accounts;
        std::optional<int64_t> picked;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{adAccount(1, "BASIC only")}, 1},
        {{adAccount(1, "Apple Ads Basic"), adAccount(2, "Studio")}, 2},
        {{adAccount(1, "basic a"), adAccount(2, "Basic b")}, 1},
        {{adAccount(1, "Studio"), adAccount(2, "Other")}, 1},
    };
    for (const Case& c : cases) {
        const auto picked = AppleAdsKeyState::pickAccount(c.accounts);
        EXPECT_EQ(picked ? std::optional(picked->id) : std::nullopt, c.picked);
    }
}

// The workspace's Apple Ads key paths and Apple's access list on loopback servers; the workspace
// keeps what it was sent, as the service does.
class AppleAdsKeyActions : public ModelFixture {
protected:
    void SetUp() override {
        environment["LUMO_VANTOR_URL"] = vantor.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
        adsTokenURL = apple.baseURL() + "/auth/oauth2/token";
        adsAPIBase = apple.baseURL() + "/v1";
        vantor.on("GET", keyPath, [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeResponse::json(workspaceKey);
        });
        vantor.on("PUT", keyPath, [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const json sent = json::parse(request.body);
            workspaceKey = {{"clientId", sent["clientId"]}, {"teamId", sent["teamId"]}, {"keyId", sent["keyId"]}};
            return FakeResponse::json(workspaceKey);
        });
        vantor.on("PATCH", keyPath, [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            workspaceKey.update(json::parse(request.body));
            return FakeResponse::json(workspaceKey);
        });
        vantor.on("DELETE", keyPath, [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            workspaceKey = json::object();
            return FakeResponse::json(json::object());
        });
        vantor.on("POST", "/v1/member/lumo/apple-ads-token",
                  FakeResponse::json({{"token", "apple-token"}, {"expiresAt", "2030-01-01T00:00:00Z"}}));
        answerAccounts({adAccount(7, "Apple Ads Basic"), adAccount(8, "Studio")});
    }
    ~AppleAdsKeyActions() override { closeModel(); }

    void answerAccounts(const std::vector<AdAccount>& accounts) {
        json acls = json::array();
        for (const AdAccount& account : accounts)
            acls.push_back({{"adAccount", {{"id", account.id}, {"name", account.name}}}, {"roles", account.roles}});
        apple.on("GET", "/v1/acls", FakeResponse::json({{"result", {{"acls", acls}}}}));
    }
    size_t sent(const std::string& method) const {
        size_t count = 0;
        for (const RecordedRequest& request : vantor.requests())
            if (request.method == method && request.path == keyPath) ++count;
        return count;
    }
    AppleAdsKeyState& state() {
        if (!state_) state_ = std::make_unique<AppleAdsKeyState>(model());
        return *state_;
    }
    // The operation started when called; this lets it finish.
    void run(const QCoro::Task<>&) { settle(); }
    void pasteIDs() { state().setIDsText("clientId SEARCHADS.c\nteamId SEARCHADS.t\nkeyId k1"); }

    static constexpr const char* keyPath = "/v1/member/lumo/apple-ads-key";
    FakeHTTPServer vantor;
    FakeHTTPServer apple;
    std::mutex mutex;
    json workspaceKey = json::object();
    std::unique_ptr<AppleAdsKeyState> state_;
};

TEST_F(AppleAdsKeyActions, AMadeKeyWaitsInTheKeyringUntilItIsConnected) {
    state().setIDsText("clientId a");
    run(state().makeKey());
    ASSERT_TRUE(state().pending());
    ASSERT_TRUE(state().pendingPublicKey());
    EXPECT_EQ(state().pendingPublicKey()->rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    EXPECT_EQ(state().idsText(), "clientId a") << "making a key leaves the pasted text";
    EXPECT_EQ(secrets->itemCount(), 1u);
    EXPECT_EQ(state().copyPublicKey(), *state().pendingPublicKey());
    EXPECT_TRUE(state().copied());

    // Found again after a restart; a new key replaces it and clears the copy mark.
    state_.reset();
    closeModel();
    run(state().load());
    ASSERT_TRUE(state().pending());
    const std::string first = state().pending()->privateKey;
    run(state().makeKey());
    EXPECT_NE(state().pending()->privateKey, first);
    EXPECT_FALSE(state().copied());
    EXPECT_EQ(secrets->itemCount(), 1u);
}

TEST_F(AppleAdsKeyActions, WithoutASecretServiceNoKeyIsMadeAndNothingIsWritten) {
    secrets->failWith(SecretStoreError::unavailable);
    run(state().makeKey());
    EXPECT_FALSE(state().pending());
    EXPECT_EQ(state().status(), "The Apple Ads key wasn't saved: no keyring service can be reached on this "
                                "computer. Start your desktop's keyring and try again.");
    EXPECT_FALSE(std::filesystem::exists(folder.file("apple-ads")));
}

TEST_F(AppleAdsKeyActions, AnUnreadablePendingKeyCountsAsNone) {
    AppleAdsCredentials broken;
    broken.privateKey = "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n";
    secrets->write(AppleAdsVault::itemService, AppleAdsVault::itemAccount, "x", broken.toJSON().dump());
    run(state().load());
    EXPECT_TRUE(state().pending());
    EXPECT_FALSE(state().pendingPublicKey());
    pasteIDs();
    const AppleAdsTabFace face = state().face();
    EXPECT_EQ(face.keyButton, "Make key");
    EXPECT_FALSE(face.idsEnabled);
    EXPECT_FALSE(face.newKeyShown);
    run(state().connectKey());
    EXPECT_EQ(sent("PUT"), 0u);
}

TEST_F(AppleAdsKeyActions, ConnectingSendsTheKeyOnceAndPicksTheAccountThatIsNotBasic) {
    pasteIDs();
    run(state().connectKey());
    EXPECT_EQ(sent("PUT"), 0u) << "no key made yet";

    run(state().makeKey());
    state().setIDsText("clientId SEARCHADS.c teamId SEARCHADS.t keyId");
    run(state().connectKey());
    EXPECT_EQ(sent("PUT"), 0u) << "ids missing one value";

    pasteIDs();
    run(state().connectKey());
    EXPECT_EQ(sent("PUT"), 1u);
    EXPECT_EQ(secrets->itemCount(), 0u) << "no copy of the key stays here";
    EXPECT_FALSE(state().pending());
    ASSERT_TRUE(model().connections().ads());
    EXPECT_EQ(model().connections().adsSource(), Source::vantor);
    EXPECT_EQ(workspaceKey["adAccountId"], 8);
    EXPECT_EQ(state().status(), "Connected to Studio.");
    EXPECT_EQ(state().face().title, "Connected to Studio");
    EXPECT_FALSE(state().working());
    EXPECT_EQ(state().idsText(), "clientId SEARCHADS.c\nteamId SEARCHADS.t\nkeyId k1");

    // A chosen account the key no longer lists asks for a choice.
    answerAccounts({adAccount(9, "New"), adAccount(10, "Other")});
    run(state().checkConnection());
    EXPECT_EQ(state().status(), "Connected. Pick the ad account to use.");
    EXPECT_EQ(state().face().accountOptions.size(), 2u);
    run(state().chooseAccount(10));
    EXPECT_EQ(workspaceKey["adAccountName"], "Other");
    EXPECT_EQ(state().status(), "Using Other.");
    run(state().chooseAccount(99));
    EXPECT_EQ(state().status(), "Using Other.") << "an id not listed changes nothing";

    run(state().disconnect());
    EXPECT_EQ(sent("DELETE"), 1u);
    EXPECT_FALSE(model().connections().ads());
    EXPECT_TRUE(state().accounts().empty());
    EXPECT_EQ(state().status(), "Disconnected. Remove the API client in Apple Ads too if you won't use it again.");
}

TEST_F(AppleAdsKeyActions, AKeyThatReadsNoAccountStaysInTheWorkspace) {
    answerAccounts({});
    run(state().makeKey());
    pasteIDs();
    run(state().connectKey());
    EXPECT_EQ(state().status(), "The key works, but it can't read any ad account. Invite the API user to your account.");
    EXPECT_FALSE(workspaceKey.empty());
    EXPECT_FALSE(state().working());
}

TEST_F(AppleAdsKeyActions, ARefusedSaveKeepsThePendingKeyAndTheIDs) {
    vantor.on("PUT", keyPath, FakeResponse::json({{"error", "nope"}}, 500));
    run(state().makeKey());
    pasteIDs();
    run(state().connectKey());
    EXPECT_TRUE(state().pending());
    EXPECT_EQ(secrets->itemCount(), 1u);
    ASSERT_TRUE(state().status());
    EXPECT_FALSE(state().working());
    EXPECT_EQ(state().status()->find("PRIVATE KEY"), std::string::npos);
}

TEST_F(AppleAdsKeyActions, ChoosingAnAccountForAKeyFileWritesTheKeyringAndMovingSaysWhatMoved) {
    environment.erase("LUMO_VANTOR_TOKEN");
    const TestKey key = TestKey::generate();
    std::filesystem::create_directories(folder.path() / "apple-ads");
    std::ofstream(folder.file("key.p8")) << key.pkcs8PEM;
    std::ofstream(folder.file("apple-ads/config.json"))
        << R"({"clientID":"SEARCHADS.c","teamID":"SEARCHADS.t","keyID":"k1","keyPath":")" << folder.file("key.p8")
        << R"("})";
    model().connections().connectAppleAds();
    settle();
    ASSERT_EQ(model().connections().adsSource(), Source::file);
    apple.on("POST", "/auth/oauth2/token",
             FakeResponse::json({{"access_token", "a"}, {"expires_in", 3600}, {"token_type", "Bearer"}}));
    run(state().load());
    ASSERT_TRUE(state().local());
    EXPECT_EQ(state().status(), "Connected. Pick the ad account to use.");
    EXPECT_FALSE(state().face().moveEnabled) << "signed out of Vantor";

    run(state().chooseAccount(8));
    EXPECT_EQ(state().status(), "Using Studio.");
    EXPECT_EQ(model().connections().adsSource(), Source::keychain) << "the keyring is read first from now on";
    EXPECT_EQ(state().face().title, "Connected to Studio");

    run(state().moveToVantor());
    EXPECT_EQ(state().status()->rfind("Not moved: ", 0), 0u) << *state().status();
    EXPECT_FALSE(state().working());
}

TEST_F(AppleAdsKeyActions, TheTabSwitchesToTheConnectionWhenTheModelConnects) {
    AppleAdsSettingsTab tab(model());
    tab.show();
    EXPECT_FALSE(tab.showsConnection());
    EXPECT_EQ(tab.keyButton().text(), "Make key");
    EXPECT_FALSE(tab.idsField().isEnabled());
    EXPECT_FALSE(tab.newKeyButton().isVisibleTo(&tab));
    EXPECT_TRUE(tab.newKeyButton().isDestructive());
    EXPECT_TRUE(tab.disconnectButton().isDestructive());
    // The first step's title is one text with its role in bold, never markup.
    const auto titles = tab.findChildren<StyledText*>();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.front()->text(), "In Apple Ads, give an account the API Account Read Only role");
    ASSERT_EQ(titles.front()->runs().size(), 3u);
    EXPECT_EQ(titles.front()->runs()[1].weight, QFont::Bold);
    AdsStepBadge& keyStep = *tab.stepBadges().front();
    EXPECT_EQ(keyStep.checkShown(), 0);
    // The painted badge is heard as its step, and as done once it is.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(&keyStep);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->text(QAccessible::Name), "Step 2");
    EXPECT_EQ(heard->text(QAccessible::Value), "");
    Motion::setHeld(true);
    tab.keyButton().click();
    settle();
    EXPECT_TRUE(keyStep.done());
    EXPECT_EQ(heard->text(QAccessible::Value), "Done");
    // The done-mark comes in with the quick spring, from nothing at its centre.
    auto* spring = keyStep.findChild<QVariantAnimation*>();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->duration(), Motion::springy().duration);
    EXPECT_EQ(keyStep.checkShown(), 0);
    spring->setCurrentTime(spring->duration());
    EXPECT_DOUBLE_EQ(keyStep.checkShown(), 1);
    Motion::setHeld(false);
    EXPECT_EQ(tab.keyButton().text(), "Copy key");
    EXPECT_TRUE(tab.idsField().isEnabled());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&tab.idsField())->text(QAccessible::Name),
              "Paste the three IDs Apple shows");
    const int twoLines = tab.idsField().height();
    tab.idsField().setPlainText(QString(10'000, 'x'));
    EXPECT_EQ(tab.idsField().toPlainText().size(), 2000) << "a huge paste is cut";
    ASSERT_GT(tab.idsField().wrappedLines(), 4) << "one line, wrapped";
    EXPECT_EQ(tab.idsField().height(), twoLines + 2 * QFontMetrics(tab.idsField().font()).lineSpacing())
        << "one long pasted line grows the field to its four lines";
    EXPECT_EQ(tab.keyState().idsText().size(), 2000u);
    tab.idsField().setPlainText("clientId SEARCHADS.c teamId SEARCHADS.t keyId k1");
    EXPECT_TRUE(tab.connectButton().isEnabled());
    tab.connectButton().click();
    settle();
    ASSERT_TRUE(tab.showsConnection());
    EXPECT_EQ(tab.connectionTitle().text(), "Connected to Studio");
    EXPECT_TRUE(tab.disconnectButton().isVisibleTo(&tab));
    EXPECT_FALSE(tab.moveButton().isVisibleTo(&tab));
    EXPECT_EQ(tab.accountPicker().currentText(), "Studio (API Account Read Only)");
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(&tab.accountPicker())->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList{"Ad account"});
    // Read by its label, with the chosen account as its value.
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(&tab.accountPicker());
    EXPECT_EQ(picker->text(QAccessible::Name), "Ad account");
    EXPECT_EQ(picker->text(QAccessible::Value), "Studio (API Account Read Only)");
}

} // namespace
} // namespace lumo::testing
