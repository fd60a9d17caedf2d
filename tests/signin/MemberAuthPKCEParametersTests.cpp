#include "signin/MemberAuthError.h"
#include "signin/MemberAuthPKCEParameters.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(MemberAuthPKCEParameters, ChallengeMatchesRFC7636AppendixB) {
    EXPECT_EQ(MemberAuthPKCEParameters::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // The verifier of appendix B is the base64url text of these 32 octets.
    const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                    125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                    191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    EXPECT_EQ(
        MemberAuthPKCEParameters::base64URL(std::string_view(reinterpret_cast<const char*>(octets), 32)),
        "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(MemberAuthPKCEParameters("s", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              MemberAuthPKCEParameters("s", "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
}

TEST(MemberAuthPKCEParameters, RandomTextsAreURLSafe) {
    const auto parameters = MemberAuthPKCEParameters::generate();
    for (const auto& text : {parameters.state, parameters.codeVerifier, parameters.codeChallenge}) {
        EXPECT_EQ(text.size(), 43u);
        EXPECT_EQ(text.find_first_of("=+/"), std::string::npos);
    }
    EXPECT_NE(parameters.state, parameters.codeVerifier);
    EXPECT_EQ(parameters.codeChallenge, MemberAuthPKCEParameters::challenge(parameters.codeVerifier));
}

TEST(MemberAuthPKCEParameters, FailuresOfTheRandomSource) {
    EXPECT_EQ(
        [] {
            try {
                MemberAuthPKCEParameters::randomURLSafeString(0);
            } catch (const MemberAuthError& error) {
                return std::string(error.what());
            }
            return std::string();
        }(),
        "PKCE random material must not be empty.");

    int calls = 0;
    const MemberAuthRandomSource failsSecond = [&calls](std::span<unsigned char>) {
        return ++calls == 2 ? std::int32_t{-42} : std::int32_t{0};
    };
    try {
        MemberAuthPKCEParameters::generate(failsSecond);
        FAIL() << "generate succeeded";
    } catch (const MemberAuthError& error) {
        EXPECT_EQ(error, MemberAuthError::randomSourceFailure(-42));
    }
}
