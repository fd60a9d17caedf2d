#include "store/PendingVersion.h"
#include "store/Release.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::PendingVersion;
using PendingKind = PendingVersion::Kind;

namespace {

PendingVersion pendingInState(const std::string& state, bool hasBuild = true) {
    return {"2.1", state, hasBuild, 1'700'000'000.5};
}

} // namespace

TEST(PendingVersion, KindsOfStates) {
    const std::tuple<std::string, bool, std::optional<PendingKind>> cases[] = {
        {"PREPARE_FOR_SUBMISSION", true, PendingKind::ready},
        {"PREPARE_FOR_SUBMISSION", false, std::nullopt},
        {"DEVELOPER_REJECTED", true, PendingKind::ready},
        {"DEVELOPER_REJECTED", false, std::nullopt},
        {"WAITING_FOR_REVIEW", false, PendingKind::waiting},
        {"READY_FOR_REVIEW", true, PendingKind::waiting},
        {"IN_REVIEW", true, PendingKind::inReview},
        {"PENDING_DEVELOPER_RELEASE", true, PendingKind::releaseIt},
        {"PENDING_APPLE_RELEASE", true, PendingKind::approved},
        {"PROCESSING_FOR_DISTRIBUTION", true, PendingKind::approved},
        {"WAITING_FOR_EXPORT_COMPLIANCE", true, PendingKind::held},
        {"PENDING_CONTRACT", true, PendingKind::held},
        {"METADATA_REJECTED", true, PendingKind::rejected},
        {"INVALID_BINARY", true, PendingKind::rejected},
        {"READY_FOR_SALE", true, std::nullopt},
        {"READY_FOR_DISTRIBUTION", true, std::nullopt},
        {"REPLACED_WITH_NEW_VERSION", true, std::nullopt},
        {"REMOVED_FROM_SALE", true, std::nullopt},
        {"DEVELOPER_REMOVED_FROM_SALE", true, std::nullopt},
        {"", true, std::nullopt},
        {"in_review", true, PendingKind::other},
        {"SOMETHING_NEW", true, PendingKind::other},
    };
    for (const auto& [state, hasBuild, kind] : cases)
        EXPECT_EQ(pendingInState(state, hasBuild).kind(), kind) << state;
}

TEST(PendingVersion, DetailSentences) {
    const std::pair<PendingVersion, std::string> cases[] = {
        {pendingInState("PREPARE_FOR_SUBMISSION"), "2.1 has a build and hasn't been sent for Apple's review yet."},
        {pendingInState("PREPARE_FOR_SUBMISSION", false), "2.1 is prepare for submission in App Store Connect."},
        {pendingInState("WAITING_FOR_REVIEW"),
         "2.1 is waiting for Apple's review. Settle weeks start when it goes live."},
        {pendingInState("IN_REVIEW"), "Apple is reviewing 2.1. Settle weeks start when it goes live."},
        {pendingInState("PENDING_DEVELOPER_RELEASE"),
         "Apple approved 2.1. It goes live when you release it in App Store Connect."},
        {pendingInState("ACCEPTED"),
         "Apple approved 2.1 and is putting it on the App Store. Settle weeks start when it goes live."},
        {pendingInState("PENDING_CONTRACT"),
         "2.1 is held until the agreements in App Store Connect are signed. It needs you."},
        {pendingInState("WAITING_FOR_EXPORT_COMPLIANCE"), "2.1 is held until you answer Apple's export compliance "
                                                   "question in App Store Connect. It needs you."},
        {pendingInState("REJECTED"), "Apple rejected 2.1. It needs you in App Store Connect before it can go live."},
        {pendingInState("METADATA_REJECTED"),
         "Apple rejected 2.1. It needs you in App Store Connect before it can go live."},
        {pendingInState("INVALID_BINARY"),
         "Apple couldn't use the build for 2.1. It needs you in App Store Connect before it can go live."},
        {pendingInState("READY_FOR_SALE"), "2.1 is live in App Store Connect."},
        {pendingInState("in_review"), "2.1 is in review in App Store Connect."},
    };
    for (const auto& [version, sentence] : cases)
        EXPECT_EQ(version.detail(), sentence) << version.state;
}

TEST(PendingVersion, DecodesOnlyTheStoredJSON) {
    const PendingVersion version = pendingInState("IN_REVIEW");
    EXPECT_EQ(version.toJSON().dump(),
              R"({"checkedAt":1700000000.5,"hasBuild":true,"state":"IN_REVIEW","version":"2.1"})");
    EXPECT_EQ(PendingVersion::decode(version.toJSON().dump()), version);
    EXPECT_EQ(PendingVersion::decode(
                  R"({"checkedAt":1,"hasBuild":false,"state":"IN_REVIEW","version":"3","extra":1})"),
              (PendingVersion{"3", "IN_REVIEW", false, 1}));
    for (const std::optional<std::string>& text :
         {std::optional<std::string>{}, std::optional<std::string>{"not json"},
          std::optional<std::string>{
              R"({"checkedAt":1,"hasBuild":"true","state":"IN_REVIEW","version":"3"})"},
          std::optional<std::string>{R"({"checkedAt":1,"state":"IN_REVIEW","version":"3"})"},
          std::optional<std::string>{
              R"({"checkedAt":"2025-01-01T00:00:00Z","hasBuild":true,"state":"X","version":"3"})"},
          std::optional<std::string>{"[]"}})
        EXPECT_EQ(PendingVersion::decode(text), std::nullopt) << text.value_or("(none)");
}

TEST(PendingVersion, LabelsAndWhetherTheOwnerMustAct) {
    const std::tuple<PendingVersion, std::string, bool> cases[] = {
        {pendingInState("PREPARE_FOR_SUBMISSION"), "2.1 ready to send for review", false},
        {pendingInState("PREPARE_FOR_SUBMISSION", false), "2.1 prepare for submission", false},
        {pendingInState("READY_FOR_REVIEW"), "2.1 waiting for review", false},
        {pendingInState("IN_REVIEW"), "2.1 in review", false},
        {pendingInState("PENDING_DEVELOPER_RELEASE"), "2.1 approved · release it", true},
        {pendingInState("PROCESSING_FOR_APP_STORE"), "2.1 approved · going live", false},
        {pendingInState("PENDING_CONTRACT"), "2.1 held · needs you", true},
        {pendingInState("INVALID_BINARY"), "2.1 rejected · needs you", true},
        {pendingInState("READY_FOR_SALE"), "2.1 live", false},
        {pendingInState("in_review"), "2.1 in review", false},
    };
    for (const auto& [version, label, needsOwner] : cases) {
        EXPECT_EQ(version.label(), label) << version.state;
        EXPECT_EQ(version.needsOwner(), needsOwner) << version.state;
    }
}

TEST(PendingVersion, StaysRecentForLessThanAWeekAndStoresSortedCompactJSON) {
    const PendingVersion version = pendingInState("IN_REVIEW");
    EXPECT_TRUE(version.isRecent(version.checkedAt + 604'799));
    EXPECT_FALSE(version.isRecent(version.checkedAt + 604'800));
    EXPECT_EQ(version.jsonText(),
              R"({"checkedAt":1700000000.5,"hasBuild":true,"state":"IN_REVIEW","version":"2.1"})");
    const PendingVersion notUTF8{"2.1\xff", "IN_REVIEW", true, 1.5};
    EXPECT_EQ(PendingVersion::decode(notUTF8.jsonText()),
              (PendingVersion{"2.1\uFFFD", "IN_REVIEW", true, 1.5}));
}

TEST(PendingVersion, EstimatedReleaseDatesSayAbout) {
    const std::tuple<std::string, std::string, std::string, bool> cases[] = {
        {"owner", "Nov 14", "Nov 14", false},
        {"store", "Nov 14", "Nov 14", false},
        {"sales", "about Nov 14", "about Nov 14, from sales reports", true},
        {"asc", "about Nov 14", "about Nov 14, seen in App Store Connect", true},
    };
    for (const auto& [source, label, description, estimated] : cases) {
        const lumo::Release release{1, "app", "2.1", 1'700'000'000, source, std::nullopt};
        EXPECT_EQ(release.liveLabel(), label) << source;
        EXPECT_EQ(release.liveDescription(), description) << source;
        EXPECT_EQ(release.isEstimated(), estimated) << source;
    }
}
