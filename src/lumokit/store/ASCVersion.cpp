#include "store/ASCVersion.h"

#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <algorithm>
#include <array>

namespace lumo {

using namespace recordjson;

namespace {

template <std::size_t N> bool contains(const std::array<std::string_view, N>& set, std::string_view state) {
    return std::find(set.begin(), set.end(), state) != set.end();
}

constexpr std::array<std::string_view, 5> editableStates = {
    "PREPARE_FOR_SUBMISSION", "DEVELOPER_REJECTED", "REJECTED", "METADATA_REJECTED", "INVALID_BINARY"};
constexpr std::array<std::string_view, 2> liveStates = {"READY_FOR_SALE", "READY_FOR_DISTRIBUTION"};
constexpr std::array<std::string_view, 10> pendingStates = {
    "WAITING_FOR_REVIEW",        "IN_REVIEW",
    "READY_FOR_REVIEW",          "WAITING_FOR_EXPORT_COMPLIANCE",
    "PENDING_CONTRACT",          "ACCEPTED",
    "PENDING_DEVELOPER_RELEASE", "PENDING_APPLE_RELEASE",
    "PROCESSING_FOR_APP_STORE",  "PROCESSING_FOR_DISTRIBUTION"};

} // namespace

bool ASCVersion::isEditableState(std::string_view state) {
    return contains(editableStates, state);
}
bool ASCVersion::isLiveState(std::string_view state) {
    return contains(liveStates, state);
}
bool ASCVersion::isPendingState(std::string_view state) {
    return contains(pendingStates, state);
}

std::string ASCVersion::stateLabel(std::string_view state) {
    if (isLiveState(state)) return "live";
    std::string label(state);
    for (char& c : label) {
        if (c == '_')
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return label;
}

nlohmann::json ASCVersion::toJSON() const {
    nlohmann::json json = {
        {"id", id}, {"platform", platform}, {"versionString", versionString}, {"state", state}};
    if (createdDate) json["createdDate"] = ISO8601::format(*createdDate);
    putOptional(json, "hasBuild", hasBuild);
    return json;
}

ASCVersion ASCVersion::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The App Store version";
    requireObject(json, record);
    ASCVersion version{requiredText(json, record, "id"),
                       requiredText(json, record, "platform"),
                       requiredText(json, record, "versionString"),
                       requiredText(json, record, "state"),
                       std::nullopt,
                       optionalBool(json, record, "hasBuild")};
    if (const auto created = optionalText(json, record, "createdDate")) {
        version.createdDate = ISO8601::parse(*created);
        if (!version.createdDate) {
            throw LumoError::badData(std::string(record) +
                                     " has a \"createdDate\" that is not an ISO 8601 date.");
        }
    }
    return version;
}

} // namespace lumo
