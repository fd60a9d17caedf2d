/*
 * Exercises the update path from the feed's text to a saved archive, and the object that starts
 * and times the checks. The lower tests call configuration, signature and feed parsing directly.
 * The middle ones run a whole check through a real curl client against a local fake server: a feed
 * and an archive are published there, the request names that server and the public half of the
 * signing key, and the update folder is read back afterwards. Archive signatures must come from
 * the key in the request, or the check ends in LumoError. The last tests drive the updater on a
 * manual clock with its own settings file.
 */
#include "ManualSchedule.h"
#include "app/updater/Appcast.h"
#include "app/updater/LumoUpdater.h"
#include "app/updater/UpdateCheck.h"
#include "app/updater/UpdateConfiguration.h"
#include "app/updater/UpdateSignature.h"
#include "base/Base64.h"
#include "base/CurlHTTPClient.h"
#include "base/LumoError.h"
#include "fakes/FakeHTTPServer.h"
#include "fakes/TempFolder.h"

#include <QSettings>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

namespace lumo::testing {
namespace {

// A fresh Ed25519 key pair that signs like the release tooling does.
struct SigningKey {
    // The raw 32-byte public key in base64, the form that both the signature check and the update
    // request take.
    std::string publicBase64;
    // Owns the OpenSSL key and frees it with EVP_PKEY_free, which also makes the struct move-only.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};

    SigningKey() {
        // Must start as null: EVP_PKEY_keygen allocates a new key only when the pointer it is
        // given holds none.
        EVP_PKEY* made = nullptr;
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(context);
        EVP_PKEY_keygen(context, &made);
        EVP_PKEY_CTX_free(context);
        // Ownership passes to the member here; the plain pointer stays valid for reading the
        // public half below.
        key.reset(made);
        unsigned char raw[32];
        // Goes in as the buffer's capacity and comes back as the number of bytes written.
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(made, raw, &length);
        publicBase64 = base64Encode(std::string(reinterpret_cast<char*>(raw), length));
    }

    std::string sign(const std::string& bytes) const {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 hashes internally, so the digest argument has to be null, and the message must
        // be signed in one EVP_DigestSign call instead of update and final steps.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
        // An Ed25519 signature is always 64 bytes.
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
        EVP_MD_CTX_free(context);
        return base64Encode(std::string(reinterpret_cast<char*>(signature), length));
    }
};

// Builds a feed of two items, an old 0.0.9 first and then the given version, so a reader that
// simply takes the first item picks the wrong one. The arguments go into the attributes without
// XML escaping and must hold no quotes, ampersands or angle brackets; base64 text fits that.
std::string appcastWith(const std::string& url, const std::string& version, const std::string& signature,
                        size_t length) {
    return R"(<?xml version="1.0"?><rss version="2.0" xmlns:lumo="https://vantor.app/xml/lumo"><channel>)"
           R"(<item><title>Old</title><enclosure url=")" +
           url +
           R"(/old.tar.gz" lumo:version="0.0.9" )"
           R"(lumo:edSignature="AAAA" length="3"/></item>)"
           R"(<item><title>New</title><enclosure url=")" +
           url + R"(/vantor-lumo-)" + version + R"(.tar.gz" lumo:version=")" + version +
           R"(" lumo:shortVersionString=")" + version + R"(" lumo:edSignature=")" + signature +
           R"(" length=")" + std::to_string(length) + R"("/></item></channel></rss>)";
}

TEST(UpdateConfiguration, NeedsTheBuiltInFeedAndA32ByteKey) {
    const QString feed = QString::fromUtf8(UpdateConfiguration::feedURL());
    const QString key32 = QString::fromStdString(base64Encode(std::string(32, 'k')));
    // Keys of 31, 32 and 33 bytes all encode to 44 base64 characters and differ only in padding,
    // so the text's length can't tell them apart; the decoded size has to be checked. A feed
    // address with one extra character is refused too.
    const struct {
        QVariantMap info;
        bool valid;
    } cases[] = {
        {{{"feedURL", feed}, {"publicEDKey", key32}}, true},
        {{{"feedURL", feed + "x"}, {"publicEDKey", key32}}, false},
        {{{"publicEDKey", key32}}, false},
        {{{"feedURL", feed}, {"publicEDKey", QString::fromStdString(base64Encode(std::string(31, 'k')))}},
         false},
        {{{"feedURL", feed}, {"publicEDKey", QString::fromStdString(base64Encode(std::string(33, 'k')))}},
         false},
        {{{"feedURL", feed}, {"publicEDKey", "not base64!"}}, false},
        {{{"feedURL", feed}, {"publicEDKey", 32}}, false},
        {{{"feedURL", feed}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateConfiguration::isValid(c.info), c.valid)
            << c.info.value("publicEDKey").toString().toStdString();
}

// Each refusal changes one input from the accepted case: the bytes, the key, the signature, then
// the key's form. Malformed input gives false here, not an exception.
TEST(UpdateSignature, VerifiesOnlyTheSignedBytesUnderTheKey) {
    const SigningKey signer;
    const SigningKey other;
    const std::string archive = "release archive bytes";
    const std::string signature = signer.sign(archive);
    EXPECT_TRUE(UpdateSignature::verify(signer.publicBase64, archive, signature));
    EXPECT_FALSE(UpdateSignature::verify(signer.publicBase64, archive + "!", signature));
    EXPECT_FALSE(UpdateSignature::verify(other.publicBase64, archive, signature));
    EXPECT_FALSE(UpdateSignature::verify(signer.publicBase64, archive, "AAAA"));
    EXPECT_FALSE(UpdateSignature::verify("short", archive, signature));
}

TEST(Appcast, PicksTheNewestVersionAboveThisOne) {
    const auto items = Appcast::parse(appcastWith("https://example.test", "0.2.10", "sig", 5));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Appcast::newest(items, "0.1.0")->version, "0.2.10");
    EXPECT_FALSE(Appcast::newest(items, "0.2.10"));
    // Parts compare as numbers: as text, 1.10 would sort below 1.9. The next line shows that a
    // missing part counts as zero.
    EXPECT_EQ(Appcast::compareVersions("1.10", "1.9"), 1);
    EXPECT_EQ(Appcast::compareVersions("1.0", "1"), 0);
    // Well-formed XML that isn't a feed throws just as text that isn't XML does, instead of
    // passing for an empty feed.
    EXPECT_THROW(Appcast::parse("<html/>"), LumoError);
    EXPECT_THROW(Appcast::parse("not xml"), LumoError);
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // Built anew on each call, so a test can alter its copy. The last value is loopbackHTTP,
    // needed because the fake server speaks plain HTTP.
    UpdateCheck::Request request() {
        return {server.baseURL() + "/appcast.xml", signer.publicBase64, "0.1.0", folder.file("Updates"),
                true};
    }
    std::vector<std::string> keptFiles() {
        std::vector<std::string> names;
        // With an error code, a folder that was never created yields an empty list instead of an
        // exception.
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("Updates"), missing))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Another base changes only the archive address written in the feed; both routes stay on the
    // local server. The announced length always matches the archive.
    void publish(const std::string& archive, const std::string& signature, std::string base = "") {
        if (base.empty()) base = server.baseURL();
        server.on("GET", "/appcast.xml",
                  FakeResponse{200, {}, appcastWith(base, "0.2.0", signature, archive.size())});
        server.on("GET", "/vantor-lumo-0.2.0.tar.gz", FakeResponse{200, {}, archive});
    }

    SigningKey signer;
    FakeHTTPServer server;
    TempFolder folder;
    CurlHTTPClient http;
};

TEST_F(UpdateCheckTest, KeepsAVerifiedReleaseOnly) {
    publish("archive", signer.sign("archive"));
    const auto found = UpdateCheck::run(http, request());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version, "0.2.0");
    EXPECT_EQ(found->path, folder.file("Updates/vantor-lumo-0.2.0.tar.gz"));
    EXPECT_EQ(keptFiles(), std::vector<std::string>{"vantor-lumo-0.2.0.tar.gz"});
    // The mask leaves the permission bits, which must be exactly read and write for the owner.
    EXPECT_EQ(std::filesystem::status(found->path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(UpdateCheckTest, ADownloadOfAnotherLengthThanAnnouncedIsDiscarded) {
    const std::string archive = "archive";
    // The feed announces 7 bytes while 16 or 3 are served. The signature is made over the served
    // bytes, so it would verify, and the length alone is wrong.
    for (const std::string& served : {archive + " and more", archive.substr(0, 3)}) {
        server.on("GET", "/appcast.xml",
                  FakeResponse{
                      200, {}, appcastWith(server.baseURL(), "0.2.0", signer.sign(served), archive.size())});
        server.on("GET", "/vantor-lumo-0.2.0.tar.gz", FakeResponse{200, {}, served});
        try {
            UpdateCheck::run(http, request());
            ADD_FAILURE() << served;
        } catch (const LumoError& error) {
            EXPECT_TRUE(
                std::string(error.what())
                    .ends_with("The download of Vantor Lumo 0.2.0 does not carry this build's signature, "
                               "so Lumo discarded it."))
                << error.what();
        }
        EXPECT_TRUE(keptFiles().empty()) << served;
    }
}

TEST_F(UpdateCheckTest, PlainHTTPToThisMachineOnlyWhenTheRequestAllowsIt) {
    publish("archive", signer.sign("archive"));
    UpdateCheck::Request release = request();
    release.loopbackHTTP = false;
    EXPECT_THROW(UpdateCheck::run(http, release), LumoError);
    // The refusal comes before anything is sent, even the request for the feed.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(UpdateCheck::run(http, request()));
}

TEST_F(UpdateCheckTest, TheFallbackNameKeepsOnlyPlainCharactersOfTheFeedsVersion) {
    const std::string archive = "archive";
    // The archive address ends in a slash and offers no file name, so the name is built from the
    // short version. Dropping the slashes and the space turns "9/../../x y" into "9....xy", which
    // can't leave the update folder.
    const std::string feed =
        R"(<?xml version="1.0"?><rss version="2.0" xmlns:lumo="https://vantor.app/xml/lumo"><channel><item>)"
        R"(<enclosure url=")" +
        server.baseURL() +
        R"(/download/" lumo:version="9" lumo:shortVersionString="9/../../x y" lumo:edSignature=")" +
        signer.sign(archive) + R"(" length="7"/></item></channel></rss>)";
    server.on("GET", "/appcast.xml", FakeResponse{200, {}, feed});
    server.on("GET", "/download/", FakeResponse{200, {}, archive});
    const auto found = UpdateCheck::run(http, request());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, folder.file("Updates/vantor-lumo-9....xy.update"));
    EXPECT_EQ(keptFiles(), std::vector<std::string>{"vantor-lumo-9....xy.update"});
}

TEST_F(UpdateCheckTest, RefusesWhatDoesNotVerifyAndSavesNothing) {
    // In order: a signature over other bytes, a signature from another key, and a good signature
    // whose archive address is plain HTTP on another host.
    const struct {
        std::string archive;
        std::string signature;
        std::string base;
    } cases[] = {
        {"tampered", signer.sign("archive"), ""},
        {"archive", SigningKey().sign("archive"), ""},
        {"archive", signer.sign("archive"), "http://downloads.example.test"},
    };
    for (const auto& c : cases) {
        publish(c.archive, c.signature, c.base);
        EXPECT_THROW(UpdateCheck::run(http, request()), LumoError);
        EXPECT_FALSE(std::filesystem::exists(folder.file("Updates/vantor-lumo-0.2.0.tar.gz")));
    }
}

TEST_F(UpdateCheckTest, NothingNewerMeansNothingFetched) {
    publish("archive", signer.sign("archive"));
    UpdateCheck::Request current = request();
    current.currentVersion = "0.2.0";
    EXPECT_FALSE(UpdateCheck::run(http, current));
    // The single request is the feed's own; the archive isn't fetched for an equal version.
    EXPECT_EQ(server.requests().size(), 1u);
    current.feedURL = "http://updates.example.test/appcast.xml";
    EXPECT_THROW(UpdateCheck::run(http, current), LumoError);
}

TEST_F(UpdateCheckTest, AnUpdateFolderThatCannotBeMadeIsASentence) {
    publish("archive", signer.sign("archive"));
    // The temporary stream closes at the end of this statement, so a regular file already occupies
    // the folder's path when the check runs.
    std::ofstream(folder.file("Updates")) << "a file where the folder should be";
    try {
        UpdateCheck::run(http, request());
        ADD_FAILURE() << "saved into a file";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.description(), "Unexpected data: Lumo couldn't save the update in " + folder.file("Updates") +
                                           ". Make that folder writable, then check again.");
    }
}

TEST_F(UpdateCheckTest, AFeedThatCannotBeReachedIsOneNetworkProblem) {
    UpdateCheck::Request unreachable = request();
    // The server lives only inside the lambda, which leaves a well-formed local address where
    // nothing answers any more.
    unreachable.feedURL = [] {
        FakeHTTPServer gone;
        return gone.baseURL() + "/appcast.xml";
    }();
    try {
        UpdateCheck::run(http, unreachable);
        ADD_FAILURE() << "an unreachable feed was read";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.kind(), LumoError::Kind::network);
        EXPECT_EQ(error.description(),
                  "Network problem: Lumo couldn't reach the update feed: Couldn't connect to the server.");
    }
}

class Updater : public ::testing::Test {
protected:
    std::unique_ptr<LumoUpdater> make(QVariantMap info, bool underTest = false) {
        LumoUpdater::Services services;
        services.info = std::move(info);
        // Answers for the test-run variable alone, so the machine's real environment can't affect
        // a result. The flag is captured by value because the updater outlives this call.
        services.environment = [underTest](const std::string& name) -> std::optional<std::string> {
            if (underTest && name == LumoUpdater::testRunVariable) return "1";
            return std::nullopt;
        };
        // The schedule and settings are lent by pointer. Updaters are locals of the test body and
        // so go before the fixture that owns both.
        services.schedule = &schedule;
        services.http = std::make_shared<CurlHTTPClient>();
        services.settings = &settings;
        services.currentVersion = "0.1.0";
        services.folder = folder.file("Updates");
        return std::make_unique<LumoUpdater>(std::move(services));
    }

    // Declared before the settings, whose file lies in it: the path needs the folder first, and
    // the settings are destroyed while the folder still exists.
    TempFolder folder;
    ManualSchedule schedule;
    QSettings settings{QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat};
    const QVariantMap valid{{"feedURL", QString::fromUtf8(UpdateConfiguration::feedURL())},
                            {"publicEDKey", QString::fromStdString(base64Encode(std::string(32, 'k')))}};
};

TEST_F(Updater, RefusalsLeaveCheckingOffWithTheirReason) {
    auto fresh = make(valid);
    EXPECT_EQ(fresh->unavailableReason(), "Updates have not started.");
    auto underTest = make(valid, true);
    underTest->start();
    EXPECT_EQ(underTest->unavailableReason(), "Updates are off while tests run.");
    auto keyless = make({{"feedURL", QString::fromUtf8(UpdateConfiguration::feedURL())}});
    keyless->start();
    EXPECT_FALSE(keyless->canCheckForUpdates());
    EXPECT_FALSE(keyless->started());
    EXPECT_EQ(keyless->unavailableReason(), "This build has no update signing key.");
}

TEST_F(Updater, StartsOnceAndChecksDaily) {
    settings.setValue("lastUpdateCheck", schedule.now()); // checked just now: the first check waits a day
    auto updater = make(valid);
    updater->start();
    // The second start must add no second timer, which the single sleeper and single recorded wait
    // below confirm.
    updater->start();
    EXPECT_TRUE(updater->started());
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->unavailableReason(), "An update check is already running.");
    EXPECT_EQ(schedule.sleeping(), 1u);
    EXPECT_EQ(schedule.waits(), std::vector<double>{LumoUpdater::checkInterval});
}

TEST_F(Updater, GoingEndsTheDailyWait) {
    settings.setValue("lastUpdateCheck", schedule.now());
    auto updater = make(valid);
    updater->start();
    ASSERT_EQ(schedule.sleeping(), 1u);
    // Destroying the updater has to cancel its pending wait, taking the sleepers from one to zero.
    updater.reset();
    EXPECT_EQ(schedule.sleeping(), 0u);
}

} // namespace
} // namespace lumo::testing
