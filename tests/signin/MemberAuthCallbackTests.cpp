#include "signin/MemberAuthCallback.h"
#include "signin/MemberAuthError.h"

#include <gtest/gtest.h>

using namespace lumo;
using AuthKind = MemberAuthError::Kind;

namespace {

std::optional<AuthKind> failureOf(const std::string& url) {
    try {
        MemberAuthCallback::parse(url, "S1", "vantor-lumo", "auth");
        return std::nullopt;
    } catch (const MemberAuthError& error) {
        return error.kind();
    }
}

} // namespace

TEST(MemberAuthCallback, AcceptsTheCallbackOfThisSignIn) {
    EXPECT_EQ(MemberAuthCallback::parse("vantor-lumo://auth?code=C1&state=S1", "S1", "vantor-lumo", "auth"),
              (MemberAuthCallback{"C1", "S1"}));
    for (const char* url :
         {"VANTOR-LUMO://AUTH?state=S1&code=C1", "vantor-lumo:auth?code=C1&state=S1",
          "vantor-lumo:///auth/?code=C1&state=S1", "vantor-lumo://auth?code=C1&state=S1#",
          "vantor-lumo://auth?code=C1&state=S1&error=&error_description=x&error_description=y",
          "vantor-lumo://auth?CODE=C1&State=S1"})
        EXPECT_EQ(failureOf(url), std::nullopt) << url;
    EXPECT_EQ(
        MemberAuthCallback::parse("vantor-lumo://auth?code=a%2Fb&state=S1", "S1", "vantor-lumo", "auth").code,
        "a/b");
}

TEST(MemberAuthCallback, RefusesEverythingElse) {
    const struct {
        const char* url;
        AuthKind kind;
    } cases[] = {
        {"other://auth?code=C1&state=S1", AuthKind::invalidCallback},
        {"vantor-lumo://elsewhere?code=C1&state=S1", AuthKind::invalidCallback},
        {"vantor-lumo://u:p@auth?code=C1&state=S1", AuthKind::invalidCallback},
        {"vantor-lumo://auth?code=C1&state=S1#frag", AuthKind::invalidCallback},
        {"vantor-lumo://auth", AuthKind::invalidCallback},
        {"vantor-lumo://auth?code=C1&state=S1&access_token=T", AuthKind::invalidCallback},
        {"vantor-lumo://auth?code=C1&state=S1&ID_TOKEN=T", AuthKind::invalidCallback},
        {"vantor-lumo://auth?code=C1&state=S1&extra=1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?code=C1&state=S1&state=S1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?code=C1&code=C2&state=S1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?error=a&error=b&state=S1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?code=C1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?code=C1&state=s1", AuthKind::stateMismatch},
        {"vantor-lumo://auth?code=C1&state", AuthKind::stateMismatch},
        {"vantor-lumo://auth?error=denied&state=WRONG", AuthKind::stateMismatch},
        {"vantor-lumo://auth?error=access+denied&code=C1&state=S1", AuthKind::callbackError},
        {"vantor-lumo://auth?code=&state=S1", AuthKind::missingAuthorizationCode},
        {"vantor-lumo://auth?state=S1", AuthKind::missingAuthorizationCode},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.url), c.kind) << c.url;

    try {
        MemberAuthCallback::parse("vantor-lumo://auth?error=access+denied&state=S1", "S1", "vantor-lumo",
                                  "auth");
        FAIL() << "a callback carrying an error was accepted";
    } catch (const MemberAuthError& error) {
        EXPECT_STREQ(error.what(), "access denied");
    }
}
