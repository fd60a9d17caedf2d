#include "base/CurlHTTPClient.h"
#include "base/ISO8601.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ManualClock.h"
#include "signin/InMemoryMemberAuthSessionStore.h"
#include "signin/MemberAuthClient.h"

#include <gtest/gtest.h>

using namespace lumo;
using lumo::testing::FakeResponse;
using lumo::testing::FakeVantorService;
using lumo::testing::ManualClock;
using RefreshKind = MemberAuthRefreshError::Kind;

namespace {

using lumo::testing::day;

class MemberAuthRefreshTest : public ::testing::Test {
protected:
    FakeVantorService service;
    ManualClock clock{1'700'000'000};
    std::shared_ptr<InMemoryMemberAuthSessionStore> store =
        std::make_shared<InMemoryMemberAuthSessionStore>(clock);

    // The configuration names another server: refreshes go where the session came from.
    MemberAuthClient client() {
        return MemberAuthClient({"https://configured.example.com", "vantor-lumo", "auth", "/clerk",
                                 "/exchange", FakeVantorService::refreshPath, 30, "vantor_lumo"},
                                store, MemberAuthTransport::over(std::make_shared<CurlHTTPClient>()), nullptr,
                                clock);
    }

    VantorMemberSession stored(double expiresIn) {
        VantorMemberSession session{
            "old-token", service.baseURL(),      {"member-1", "workspace-1"}, "Old", "admin",
            {},          clock.now() + expiresIn};
        store->save(session);
        return session;
    }

    std::string inDays(double days) const { return ISO8601::format(clock.now() + days * day); }
};

template <typename Error, typename Body> std::optional<Error> failureOf(Body&& body) {
    try {
        body();
    } catch (const Error& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST_F(MemberAuthRefreshTest, RenewsOnlyDuringTheLastWeek) {
    const auto notDue = stored(8 * day);
    EXPECT_EQ(client().refreshIfNeeded(clock.now(), VantorMemberSession::defaultRefreshWindow), notDue);
    EXPECT_TRUE(service.server().requests().empty());

    stored(6 * day);
    auto payload = service.sessionPayload("new-token", inDays(30), "member-1", "workspace-1");
    payload["studioName"] = "Renamed";
    payload["role"] = "owner";
    service.answerRefresh(payload);
    const auto renewed = client().refreshIfNeeded(clock.now(), VantorMemberSession::defaultRefreshWindow);
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->accessToken, "new-token");
    EXPECT_EQ(renewed->workspaceName, "Renamed");
    EXPECT_EQ(renewed->role, "owner");
    EXPECT_EQ(store->load(), renewed);

    const auto request = service.server().lastRequest();
    EXPECT_EQ(request.path, FakeVantorService::refreshPath);
    EXPECT_EQ(request.header("Authorization"), "Bearer old-token");
    EXPECT_FALSE(request.header("Content-Type"));
    EXPECT_TRUE(request.body.empty());
}

TEST_F(MemberAuthRefreshTest, NothingStoredOrNoExpiryMeansNoRequest) {
    EXPECT_FALSE(client().refreshIfNeeded(clock.now(), VantorMemberSession::defaultRefreshWindow));
    store->save({"t", service.baseURL(), {"m", "w"}, {}, {}, {}, std::nullopt});
    EXPECT_TRUE(client().refreshIfNeeded(clock.now(), VantorMemberSession::defaultRefreshWindow));
    EXPECT_TRUE(service.server().requests().empty());
}

TEST_F(MemberAuthRefreshTest, RefusalsBecomeRefreshErrors) {
    const auto session = stored(day);
    const struct {
        FakeResponse response;
        RefreshKind kind;
    } cases[] = {
        {FakeResponse::json({{"error", "token_revoked"}}, 401), RefreshKind::sessionRevoked},
        {FakeResponse::json({{"error", "token_expired"}}, 401), RefreshKind::sessionExpired},
        {FakeResponse::json({{"error", "membership_inactive"}}, 401), RefreshKind::membershipInactive},
        {FakeResponse::json({{"error", "Token_Expired"}}, 401), RefreshKind::notAuthorized},
        {FakeResponse{401, {}, ""}, RefreshKind::notAuthorized},
        {FakeResponse::json({{"error", 7}}, 401), RefreshKind::notAuthorized},
        {FakeResponse::json({{"error", "token_revoked"}}, 429), RefreshKind::rateLimited},
    };
    for (const auto& c : cases) {
        service.server().on("POST", FakeVantorService::refreshPath, c.response);
        EXPECT_EQ(failureOf<MemberAuthRefreshError>([&] { client().refresh(session); }),
                  MemberAuthRefreshError(c.kind))
            << c.response.body;
    }
    service.server().on("POST", FakeVantorService::refreshPath, FakeResponse{403, {}, "no"});
    EXPECT_EQ(failureOf<MemberAuthError>([&] { client().refresh(session); }),
              MemberAuthError::httpFailure(403, "no"));
    EXPECT_EQ(store->load(), session);
}

TEST_F(MemberAuthRefreshTest, RenewedSessionMustBeTheSameMemberAndStillUsable) {
    const auto session = stored(day);
    service.answerRefresh(service.sessionPayload("t2", inDays(30), "someone-else", "workspace-1"));
    EXPECT_EQ(failureOf<MemberAuthRefreshError>([&] { client().refresh(session); }),
              MemberAuthRefreshError(RefreshKind::identityMismatch));
    service.answerRefresh(service.sessionPayload("t2", inDays(-1), "member-1", "workspace-1"));
    EXPECT_EQ(failureOf<MemberAuthError>([&] { client().refresh(session); }),
              MemberAuthError::invalidSession());
    auto moved = service.sessionPayload("t2", inDays(30), "member-1", "workspace-1");
    moved["baseUrl"] = "https://elsewhere.example.com";
    service.answerRefresh(moved);
    EXPECT_EQ(failureOf<MemberAuthError>([&] { client().refresh(session); }),
              MemberAuthError::invalidSession());
    EXPECT_EQ(store->load(), session);

    auto invalid = session;
    invalid.accessToken = " ";
    const auto before = service.server().requests().size();
    EXPECT_EQ(failureOf<MemberAuthError>([&] { client().refresh(invalid); }),
              MemberAuthError::invalidSession());
    EXPECT_EQ(service.server().requests().size(), before);
}
