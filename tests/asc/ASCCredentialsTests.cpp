#include "asc/ASCCredentials.h"
#include "asc/ASCTokenSource.h"
#include "base/Base64.h"
#include "base/LumoError.h"
#include "fakes/ManualClock.h"
#include "fakes/ScopedEnvironment.h"
#include "fakes/TempFolder.h"
#include "fakes/TestKeys.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace lumo::testing {
namespace {

using nlohmann::json;

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> parts(const std::string& token) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1) {
        out.push_back(token.substr(start, dot - start));
    }
    out.push_back(token.substr(start));
    return out;
}

class ASCCredentialsTests : public ::testing::Test {
protected:
    std::string config(const json& content) {
        const std::string path = folder.file("config.json");
        write(path, content.dump());
        return path;
    }

    TempFolder folder;
    TestKey key = TestKey::generate();
};

TEST_F(ASCCredentialsTests, TheConfigFileNamesTheKeyAndPaddedIdsAreTrimmed) {
    const std::string keyPath = folder.file("AuthKey.p8");
    write(keyPath, key.pkcs8PEM);
    chmod(keyPath.c_str(), 0644); // readable by others: still used, without a word
    const auto credentials = ASCCredentials::fromConfigFile(config(
        {{"issuerID", " \n issuer-1\t\n"}, {"keyID", "\u00a0KEY1 "}, {"keyPath", keyPath}, {"note", "x"}}));
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->issuerID, "issuer-1");
    EXPECT_EQ(credentials->keyID, "KEY1");
    EXPECT_EQ(credentials->privateKey, key.pkcs8PEM);
    EXPECT_EQ(credentials->privateKey.back(), '\n');
}

TEST_F(ASCCredentialsTests, TildePathsAndTheEnvironmentVariable) {
    ScopedEnvironment home("HOME", folder.path().string());
    write(folder.file("key.p8"), key.pkcs8PEM);
    config({{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", "~/key.p8"}});
    {
        ScopedEnvironment variable("LUMO_ASC_CONFIG", "~/config.json");
        const auto credentials = ASCCredentials::fromEnvironment();
        ASSERT_TRUE(credentials);
        EXPECT_EQ(credentials->privateKey, key.pkcs8PEM);
    }
    ScopedEnvironment unset("LUMO_ASC_CONFIG", std::nullopt);
    EXPECT_EQ(ASCCredentials::fromEnvironment(), std::nullopt);
}

TEST_F(ASCCredentialsTests, AnyProblemWithTheConfigurationYieldsNothing) {
    const std::string keyPath = folder.file("key.p8");
    write(keyPath, key.pkcs8PEM);
    write(folder.file("latin1.p8"), "caf\xe9");
    const std::vector<std::string> bodies = {
        json{{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", keyPath}, {"retries", 3}}.dump(),
        json{{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", keyPath}, {"extra", nullptr}}.dump(),
        json{{"issuerID", "i"}, {"keyPath", keyPath}}.dump(),
        json{{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", folder.file("missing.p8")}}.dump(),
        json{{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", folder.file("latin1.p8")}}.dump(),
        json{{"issuerID", "i"}, {"keyID", "k"}, {"keyPath", folder.path().string()}}.dump(),
        json::array({"i", "k", keyPath}).dump(),
        "\"just text\"",
        "{not json",
        "",
    };
    for (const std::string& body : bodies) {
        write(folder.file("config.json"), body);
        EXPECT_EQ(ASCCredentials::fromConfigFile(folder.file("config.json")), std::nullopt) << body;
    }
    EXPECT_EQ(ASCCredentials::fromConfigFile(folder.file("nothing-here.json")), std::nullopt);
    EXPECT_EQ(ASCCredentials::fromConfigFile("/dev/zero"), std::nullopt);
}

TEST_F(ASCCredentialsTests, TheJSONFormKeepsValuesAsTheyStand) {
    const ASCCredentials made = ASCCredentials::make(" i ", " k ", " pem ");
    EXPECT_EQ(made, (ASCCredentials{"i", "k", " pem "}));
    const json form = {{"issuerID", " i "}, {"keyID", " k "}, {"privateKey", "pem"}};
    const ASCCredentials decoded = ASCCredentials::fromJSON(form);
    EXPECT_EQ(decoded, (ASCCredentials{" i ", " k ", "pem"}));
    EXPECT_EQ(decoded.toJSON(), form);
    EXPECT_THROW(ASCCredentials::fromJSON(json{{"issuerID", "i"}, {"keyID", "k"}}), LumoError);
}

TEST_F(ASCCredentialsTests, TheTokenIsAnES256JWTWithSortedCompactHeaderAndClaims) {
    ES256Verifier verifier(key.publicPEM);
    for (const std::string& pem : {key.pkcs8PEM, key.sec1PEM}) {
        const ASCCredentials credentials{"issuer-1", "KEY1", pem};
        const std::string token = credentials.jwt(1'700'000'123.987);
        EXPECT_EQ(token.find_first_of("=+/"), std::string::npos);
        const auto p = parts(token);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(base64URLDecode(p[0]), R"({"alg":"ES256","kid":"KEY1","typ":"JWT"})");
        EXPECT_EQ(base64URLDecode(p[1]),
                  R"({"aud":"appstoreconnect-v1","exp":1700000723,"iat":1700000123,"iss":"issuer-1"})");
        const auto signature = base64URLDecode(p[2]);
        ASSERT_TRUE(signature);
        EXPECT_EQ(signature->size(), 64u);
        EXPECT_TRUE(verifier.verify(p[0] + "." + p[1], *signature));
        EXPECT_FALSE(verifier.verify(p[0] + "." + p[1] + "x", *signature));
    }
}

TEST_F(ASCCredentialsTests, KeysThatAreNotUnencryptedP256PEMAreRefusedWithoutShowingTheKey) {
    const TestKey p384 = TestKey::generate("P-384");
    std::string bareBase64 = key.pkcs8PEM;
    bareBase64 = bareBase64.substr(bareBase64.find('\n') + 1);
    bareBase64 = bareBase64.substr(0, bareBase64.find("-----"));
    for (const std::string& pem :
         {p384.pkcs8PEM, key.encryptedPEM, bareBase64, std::string(), key.publicPEM}) {
        const ASCCredentials credentials{"issuer-1", "KEY1", pem};
        try {
            credentials.jwt(1000);
            ADD_FAILURE() << "accepted " << pem;
        } catch (const LumoError& error) {
            EXPECT_EQ(error.description(),
                      "Unexpected data: The private key isn't a valid App Store Connect .p8 key.");
        }
    }
}

TEST(ASCTokenSourceTests, CachesUntilTheExpiryAndFetchesAfterItOrAfterInvalidate) {
    int fetches = 0;
    ASCTokenSource source(ASCTokenSource::Kind::vantor(), [&](std::stop_token) {
        ++fetches;
        return ASCTokenSource::Fetched{"t" + std::to_string(fetches), 100,
                                       fetches == 1 ? "vendor-1" : std::optional<std::string>()};
    });
    EXPECT_EQ(source.token(50), "t1");
    EXPECT_EQ(source.token(99.9), "t1");
    EXPECT_EQ(source.token(100), "t2") << "a token whose expiry equals now is not handed out";
    source.invalidate();
    EXPECT_EQ(source.token(50), "t3");
    EXPECT_EQ(source.vendorID(), "vendor-1") << "a fetch without a vendor keeps the earlier one";
}

TEST(ASCTokenSourceTests, AFailingFetchNeverFallsBackToTheExpiredToken) {
    bool fail = false;
    ASCTokenSource source(ASCTokenSource::Kind::vantor(), [&](std::stop_token) -> ASCTokenSource::Fetched {
        if (fail) throw LumoError::badData("no key");
        return {"t", 10, std::nullopt};
    });
    EXPECT_EQ(source.token(0), "t");
    fail = true;
    EXPECT_THROW(source.token(10), LumoError);
    fail = false;
    EXPECT_EQ(source.token(5), "t") << "the failed fetch left the cache as it was";
}

TEST(ASCTokenSourceTests, LocalKeyTokensAreReusedFor540Seconds) {
    const TestKey key = TestKey::generate();
    ManualClock clock(1'000'000);
    const auto source = ASCTokenSource::localKey(ASCCredentials{"i", "KEY9", key.pkcs8PEM}, clock);
    EXPECT_EQ(source->kind(), ASCTokenSource::Kind::localKey("KEY9"));
    EXPECT_NE(source->kind(), ASCTokenSource::Kind::localKey("KEY8"));
    EXPECT_NE(source->kind(), ASCTokenSource::Kind::vantor());

    const std::string first = source->token(clock.now());
    clock.advance(539);
    EXPECT_EQ(source->token(clock.now()), first);
    clock.advance(1);
    const std::string second = source->token(clock.now());
    EXPECT_NE(second, first);
    EXPECT_EQ(json::parse(base64URLDecode(parts(second)[1]).value())["iat"], 1'000'540);
    EXPECT_EQ(source->vendorID(), std::nullopt);
}

} // namespace
} // namespace lumo::testing
