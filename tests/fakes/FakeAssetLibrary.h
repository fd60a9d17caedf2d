#pragma once

#include "fakes/FakeAppStoreConnect.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {
class Clock;
}

namespace lumo::testing {

// An app's asset library on the fake App Store Connect API, kept as state: the reference data of
// its screenshot groups, reservations whose upload operations point at a loopback storage host
// (api.files()), part uploads checked against the operation's exact headers, commits, Apple's
// processing (an image is finished after `pollsToFinish` listings of the library), and the
// placements of version localizations with their limits and order.
//
//     FakeAssetLibrary library(api, "app1", clock, {{"IPHONE_67", 1290, 2796, 10}});
//     library.localization("vl-en");
//     ... client->uploadScreenshots(plan, "app1", options);
//     EXPECT_EQ(library.shownFiles("vl-en", "IPHONE_67"), ...);
class FakeAssetLibrary {
public:
    struct Group {
        std::string id;
        int64_t width = 0;
        int64_t height = 0;
        int64_t maxCount = 10;
    };
    struct Image {
        std::string id;
        std::string referenceName;
        std::string fileName;
        int64_t fileSize = 0;
        std::string state;
        double lastModified = 0;
        std::map<int64_t, std::string> parts; // by offset
        int listingsSinceCommit = 0;
        bool committed = false;
        std::optional<nlohmann::json> failWith; // processing ends FAILED with these details
    };
    struct Placement {
        std::string id;
        std::string localization;
        std::string group;
        std::optional<std::string> image;
    };

    FakeAssetLibrary(FakeAppStoreConnect& api, std::string libraryID, const Clock& clock,
                     std::vector<Group> groups);

    // The reference data App Store Connect would send for these groups.
    static nlohmann::json referenceDocument(const std::vector<Group>& groups);

    // A version localization whose placements can be listed.
    void localization(const std::string& id);
    // An image already in the library (reserved, uploaded and processed as `state` says).
    std::string addImage(const std::string& referenceName, int64_t fileSize, const std::string& state,
                         double lastModified);
    // A placement already on the localization; returns its id.
    std::string addPlacement(const std::string& localization, const std::string& group,
                             const std::optional<std::string>& image);

    // Reservations cut files into parts of this many bytes (0: one part).
    void setPartSize(int64_t bytes);
    // Listings of the library after a commit until Apple has finished the image; -1: never.
    void setPollsToFinish(int polls);
    // Processing of the image whose file name this is ends FAILED with these details.
    void failProcessing(const std::string& fileName, const nlohmann::json& details);
    // The next `count` listings of the library are answered with this status.
    void failListings(int status, int count);
    // After `after` more accepted part uploads, the next `count` are answered with this status.
    void refuseStorage(int status, int count = 1, int after = 0);
    void setState(const std::string& imageID, const std::string& state,
                  const std::optional<nlohmann::json>& details = std::nullopt);

    std::vector<Image> images() const;
    std::optional<Image> image(const std::string& id) const;
    // The library images the group shows, in order.
    std::vector<std::string> shown(const std::string& localization, const std::string& group) const;
    // The bytes an image received, joined in offset order.
    std::string uploadedBytes(const std::string& imageID) const;
    // Most placements any group held at once.
    int64_t mostPlacementsHeld() const { return mostHeld_; }

private:
    FakeResponse reserve(const RecordedRequest& request);
    FakeResponse receivePart(const RecordedRequest& request, const std::string& imageID, int64_t offset,
                             const nlohmann::json& headers);
    FakeResponse commit(const RecordedRequest& request, const std::string& imageID);
    FakeResponse listImages(const RecordedRequest& request);
    FakeResponse createPlacement(const RecordedRequest& request);
    FakeResponse order(const RecordedRequest& request);
    void serveImage(const std::string& id);
    nlohmann::json imageResource(const Image& image) const;
    void advanceProcessing();
    int64_t groupLimit(const std::string& group) const;

    FakeAppStoreConnect& api_;
    std::string libraryID_;
    const Clock& clock_;
    std::vector<Group> groups_;
    mutable std::mutex mutex_;
    std::vector<Image> images_;
    std::vector<Placement> placements_;
    int64_t partSize_ = 0;
    int pollsToFinish_ = 1;
    std::map<std::string, nlohmann::json> failures_;
    int listingFailures_ = 0;
    int listingStatus_ = 0;
    int storageRefusals_ = 0;
    int storageStatus_ = 0;
    int storageAcceptsFirst_ = 0;
    int64_t mostHeld_ = 0;
    int next_ = 1;
};

} // namespace lumo::testing
