/*
 * Calls the sync_app and restore_backup tools against a fake workspace, checking the answer text,
 * the error flag and the requests the workspace saw. Local store and workspace are shared state
 * within a test: a push changes what later calls count as pending or missing online. Each test
 * seeds its data and then calls serverWith(false) before its first tool call. The restore tests
 * first fill the workspace from a second store, so the fixture's own store is still empty when the
 * tool runs.
 */
#include "account/SyncError.h"
#include "fakes/ScopedEnvironment.h"
#include "mcp/ReleaseToolsFixture.h"
#include "sync/SyncEngine.h"
#include "sync/VantorSyncTransport.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace sync_tools_tests {

using json = nlohmann::json;

class SyncToolsTest : public ReleaseToolsFixture {
protected:
    // Member initializers run before this body, so the transport below has already taken
    // service.baseURL() when enableSync() is called.
    SyncToolsTest() { service.enableSync(); }

    // Gives the store an app and its release 1.0; the tests find that release in the workspace
    // under the key "a|1.0", app id and version joined by a bar.
    void addApp(LumoStore& into, const std::string& id) {
        TrackedApp app;
        app.id = id;
        app.name = "App " + id;
        into.saveApp(app);
        into.saveRelease(id, "1.0", now, "owner", std::nullopt);
    }

    // Built anew for each use, so what pendingOf reports about earlier syncs can't come from an
    // engine kept between calls.
    SyncEngine engineOn(LumoStore& on) { return SyncEngine(on, transport, clock); }

    // What the store has for the app that the workspace has not confirmed yet.
    size_t pendingOf(const std::string& app) {
        // changes() is asked about the whole store, so the records of other apps have to be
        // filtered out by envelope.app.
        const auto pending = engineOn(store).changes(now);
        size_t count = 0;
        for (const auto& envelope : pending.changed)
            count += envelope.app == app;
        return count;
    }

    FakeSyncWorkspace& workspace() { return service.workspace(); }

    // The token callback ignores its stop token and returns the same text each time.
    VantorSyncTransport transport{VantorSyncClient{service.baseURL(),
                                                   [](std::stop_token) { return std::string("t"); },
                                                   std::make_shared<CurlHTTPClient>(), 4, "workspace-1"},
                                  sleeper};
};

TEST_F(SyncToolsTest, SyncAppComparesAndSendsOnlyItsOwnRecordsWhenTheOwnerAllowsIt) {
    addApp(store, "a");
    addApp(store, "b");
    serverWith(false);
    // Taken before any push, because a successful push lowers it; the number then serves both the
    // comparison text and the expected push size.
    const auto pending = pendingOf("a");
    // Without push the tool only compares. The workspace is still empty, so each pending record of
    // "a" counts as missing online and none can differ.
    EXPECT_EQ(call("sync_app", {{"app_id", "a"}}),
              (ToolAnswer{std::to_string(pending) + " missing online, 0 different, 0 only online.", false}));
    EXPECT_EQ(
        call("sync_app", {{"app_id", "a"}, {"push", true}}),
        (ToolAnswer{"Unexpected data: Turn on Keep a copy in Vantor in Lumo\u2019s account settings first.",
                    true}));
    // The text "true" does not switch sync on; the push is refused until the setting holds "1".
    store.setSetting("vantorSyncEnabled", "true");
    EXPECT_TRUE(call("sync_app", {{"app_id", "a"}, {"push", true}}).isError);
    EXPECT_TRUE(workspace().pushSizes().empty()) << "nothing is sent without the owner's switch";

    store.setSetting("vantorSyncEnabled", "1");
    EXPECT_EQ(call("sync_app", {{"app_id", "a"}, {"push", true}}),
              (ToolAnswer{"All synced record types for this app match Vantor.", false}));
    // One entry stands for one push request, so this also proves that the records of "a" went out
    // together.
    EXPECT_EQ(workspace().pushSizes(), (std::vector<size_t>{pending}));
    // App "b" has pending records too, so a push that ignored app_id would show up here.
    for (const auto& [kind, records] : workspace().records())
        for (const auto& [key, record] : records)
            EXPECT_EQ(record.app, "a") << kind << " " << key;
    EXPECT_GT(pendingOf("b"), 0u) << "the other app's records stay pending";

    EXPECT_EQ(call("sync_app", {{"app_id", "a"}, {"push", true}}).text,
              "All synced record types for this app match Vantor.");
    EXPECT_EQ(workspace().pushSizes().size(), 1u) << "nothing pending: no request";

    // Two records the workspace lacks, one only it has.
    store.saveRelease("a", "2.0", now, "owner", std::nullopt);
    store.saveRelease("a", "3.0", now, "owner", std::nullopt);
    // The earlier push stored a|1.0, otherwise at() would throw. Its copy under a|0.9 is the one
    // record only online, while releases 2.0 and 3.0, saved after that push, are the two missing.
    auto extra = workspace().records().at("release").at("a|1.0");
    workspace().put("release", "a|0.9", extra);
    EXPECT_EQ(call("sync_app", {{"app_id", "a"}}).text, "2 missing online, 0 different, 1 only online.");
}

TEST_F(SyncToolsTest, SyncAppFailures) {
    addApp(store, "a");
    store.setSetting("vantorSyncEnabled", "1");
    serverWith(false);
    // The refusal is tied to the key of the release addApp saved; the app's other records are
    // accepted, which is why exactly one stays pending below.
    workspace().reject("a|1.0", "Too old");
    EXPECT_EQ(call("sync_app", {{"app_id", "a"}, {"push", true}}),
              (ToolAnswer{"Unexpected data: Vantor refused 1 records. They remain pending.", true}));
    EXPECT_EQ(workspace().manifests(), 0u) << "no comparison after a refusal";
    EXPECT_EQ(pendingOf("a"), 1u) << "the accepted records are recorded as synced";

    // This call doesn't push, so the failure hits the comparison; status and body text both reach
    // the answer.
    workspace().failNext(500, std::nullopt, "Down");
    EXPECT_EQ(call("sync_app", {{"app_id", "a"}}), (ToolAnswer{"Vantor returned 500. Down", true}));
    EXPECT_EQ(call("sync_app", {{"app_id", "b"}}), (ToolAnswer{unknownApp("b"), true}));
    EXPECT_EQ(call("sync_app", {{"push", true}}), (ToolAnswer{"Unexpected data: Missing app_id", true}));

    // From here the answers depend on reading the session from secrets, whose outcome failWith()
    // sets.
    vantorEnvironment.clear();
    serverWith(false);
    // No session asks for a sign-in; a keyring that can't be read says why, since the owner may
    // well be signed in on the desktop.
    const struct {
        std::optional<int32_t> failure;
        std::string answer;
    } reads[] = {
        {std::nullopt, "Sign in with Vantor first."},
        {SecretStoreError::unavailable,
         "The device-only session could not be read: no keyring service can be "
         "reached on this computer. Start your desktop's keyring and try again."},
        {SecretStoreError::locked,
         "The device-only session could not be read: the keyring is locked. Unlock it and try again."},
    };
    // With no failure set the read succeeds but finds no session, hence the sign-in answer. Both
    // tools must word each case alike.
    for (const auto& read : reads) {
        secrets.failWith(read.failure);
        EXPECT_EQ(call("sync_app", {{"app_id", "a"}, {"push", true}}), (ToolAnswer{read.answer, true}));
        EXPECT_EQ(call("restore_backup", {{"confirm", true}}), (ToolAnswer{read.answer, true}));
    }
    secrets.failWith(std::nullopt);
    // There is still no session here, yet the answer is about confirm: that check comes before the
    // session is read.
    EXPECT_EQ(
        call("restore_backup", json::object()),
        (ToolAnswer{"Unexpected data: Confirm the owner wants to restore into this empty database.", true}));
}

class RestoreBackupTest : public SyncToolsTest {
protected:
    // Another machine's store, pushed to the workspace; gives the records stored there.
    int64_t pushFromAnotherStore() {
        LumoStore other(temp.file("other/Lumo.sqlite"), clock);
        addApp(other, "a");
        // A keyword adds to the app and release records, so the restored total covers more than
        // addApp's.
        other.addKeyword("a", "us", "budget", std::nullopt, std::nullopt, std::nullopt, "test");
        return engineOn(other).push(now).stored;
    }

    ScopedEnvironment database{"LUMO_DB", temp.file("Lumo.sqlite")};
};

TEST_F(RestoreBackupTest, FillsTheEmptyStoreAndChecksIt) {
    const auto pushed = pushFromAnotherStore();
    serverWith(false);
    EXPECT_EQ(call("restore_backup", {{"confirm", true}}),
              (ToolAnswer{"Restored " + std::to_string(pushed) + " records. All record types match Vantor.",
                          false}));
    ASSERT_TRUE(store.app("a"));
    EXPECT_EQ(store.releases("a").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(temp.file("Backups")));

    // The first restore left rows behind, so the second is refused. Only the start of the text is
    // compared, leaving open what follows "apps".
    const auto again = call("restore_backup", {{"confirm", true}});
    EXPECT_TRUE(again.isError);
    EXPECT_TRUE(again.text.starts_with("Restore only fills an empty database; this one has rows in apps"))
        << again.text;
}

TEST_F(RestoreBackupTest, ReportsSkippedRecordsAndDifferencesButKeepsWhatItWrote) {
    pushFromAnotherStore();
    auto app = workspace().records().at("app").at("a");
    // Only the hash changes, not the content: the restore can still write the record and skips
    // none, but the check afterwards finds a mismatch.
    app.hash = std::string(64, '0');
    workspace().put("app", "a", app);
    serverWith(false);
    EXPECT_EQ(
        call("restore_backup", {{"confirm", true}}),
        (ToolAnswer{"Unexpected data: Restore finished with differences. 0 records were skipped.", true}));
    EXPECT_TRUE(store.app("a")) << "restored rows stay";
}

TEST_F(RestoreBackupTest, CountsRecordsItCannotWriteAsSkipped) {
    pushFromAnotherStore();
    // The envelope names its app and has a hash of the usual length, but its content is an empty
    // object, so no release row can be made from it.
    workspace().put("release", "a|2.0", {"a", "", std::string(64, '1'), false, SyncJSON::object({})});
    serverWith(false);
    EXPECT_EQ(
        call("restore_backup", {{"confirm", true}}),
        (ToolAnswer{"Unexpected data: Restore finished with differences. 1 records were skipped.", true}));
}

} // namespace sync_tools_tests
} // namespace lumo::testing
