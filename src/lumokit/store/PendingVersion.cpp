#include "store/PendingVersion.h"

#include "base/RecordJSON.h"
#include "store/ASCVersion.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace lumo {

using namespace recordjson;

namespace {

using Kind = PendingVersion::Kind;

struct StateKind {
    std::string_view state;
    Kind kind;
};

// First match decides. Preparing states count only with a build.
constexpr StateKind stateKinds[] = {
    {"PREPARE_FOR_SUBMISSION", Kind::ready},
    {"DEVELOPER_REJECTED", Kind::ready},
    {"WAITING_FOR_REVIEW", Kind::waiting},
    {"READY_FOR_REVIEW", Kind::waiting},
    {"IN_REVIEW", Kind::inReview},
    {"PENDING_DEVELOPER_RELEASE", Kind::releaseIt},
    {"PENDING_APPLE_RELEASE", Kind::approved},
    {"ACCEPTED", Kind::approved},
    {"PROCESSING_FOR_APP_STORE", Kind::approved},
    {"PROCESSING_FOR_DISTRIBUTION", Kind::approved},
    {"WAITING_FOR_EXPORT_COMPLIANCE", Kind::held},
    {"PENDING_CONTRACT", Kind::held},
    {"REJECTED", Kind::rejected},
    {"METADATA_REJECTED", Kind::rejected},
    {"INVALID_BINARY", Kind::rejected},
};

} // namespace

std::optional<PendingVersion::Kind> PendingVersion::kind() const {
    for (const auto& entry : stateKinds) {
        if (entry.state != state) continue;
        if (entry.kind == Kind::ready && !hasBuild) return std::nullopt;
        return entry.kind;
    }
    if (ASCVersion::isLiveState(state) || retiredStates().count(state)) return std::nullopt;
    return Kind::other;
}

std::string PendingVersion::detail() const {
    const std::string& v = version;
    switch (kind().value_or(Kind::other)) {
    case Kind::ready:
        return v + " has a build and hasn't been sent for Apple's review yet.";
    case Kind::waiting:
        return v + " is waiting for Apple's review. Settle weeks start when it goes live.";
    case Kind::inReview:
        return "Apple is reviewing " + v + ". Settle weeks start when it goes live.";
    case Kind::releaseIt:
        return "Apple approved " + v + ". It goes live when you release it in App Store Connect.";
    case Kind::approved:
        return "Apple approved " + v +
               " and is putting it on the App Store. Settle weeks start when it goes live.";
    case Kind::held:
        if (state == "PENDING_CONTRACT")
            return v + " is held until the agreements in App Store Connect are signed. It needs you.";
        return v + " is held until you answer Apple's export compliance question in App Store Connect. It "
                   "needs you.";
    case Kind::rejected:
        if (state == "INVALID_BINARY")
            return "Apple couldn't use the build for " + v +
                   ". It needs you in App Store Connect before it can go live.";
        return "Apple rejected " + v + ". It needs you in App Store Connect before it can go live.";
    case Kind::other:
        break;
    }
    return v + " is " + ASCVersion::stateLabel(state) + " in App Store Connect.";
}

std::string PendingVersion::label() const {
    switch (kind().value_or(Kind::other)) {
    case Kind::ready:
        return version + " ready to send for review";
    case Kind::waiting:
        return version + " waiting for review";
    case Kind::inReview:
        return version + " in review";
    case Kind::releaseIt:
        return version + " approved · release it";
    case Kind::approved:
        return version + " approved · going live";
    case Kind::held:
        return version + " held · needs you";
    case Kind::rejected:
        return version + " rejected · needs you";
    case Kind::other:
        break;
    }
    return version + " " + ASCVersion::stateLabel(state);
}

bool PendingVersion::isRecent(double now) const {
    return now - checkedAt < recentDays * 86'400.0;
}

bool PendingVersion::needsOwner() const {
    const auto current = kind();
    return current == Kind::releaseIt || current == Kind::held || current == Kind::rejected;
}

const std::set<std::string>& PendingVersion::retiredStates() {
    static const std::set<std::string> states = {"REPLACED_WITH_NEW_VERSION", "REMOVED_FROM_SALE",
                                                 "DEVELOPER_REMOVED_FROM_SALE", ""};
    return states;
}

std::string PendingVersion::jsonText() const {
    return compactText(toJSON());
}

nlohmann::json PendingVersion::toJSON() const {
    return {{"version", version}, {"state", state}, {"hasBuild", hasBuild}, {"checkedAt", checkedAt}};
}

PendingVersion PendingVersion::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The pending version";
    requireObject(json, record);
    return {requiredText(json, record, "version"), requiredText(json, record, "state"),
            requiredBool(json, record, "hasBuild"), requiredNumber(json, record, "checkedAt")};
}

std::optional<PendingVersion> PendingVersion::decode(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    try {
        return fromJSON(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace lumo
