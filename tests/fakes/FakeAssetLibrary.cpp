#include "fakes/FakeAssetLibrary.h"

#include "base/Clock.h"
#include "base/ISO8601.h"

#include <algorithm>
#include <set>

namespace lumo::testing {

namespace {

using nlohmann::json;

const std::set<std::string> finishedStates{"PREPARE_FOR_SUBMISSION", "READY_FOR_SUBMISSION", "IN_REVIEW",
                                           "APPROVED"};

FakeResponse libraryRefusal(int status, const std::string& detail) {
    return FakeAppStoreConnect::refusal(
        status, status == 409 ? "ENTITY_ERROR" : "ENTITY_ERROR.ATTRIBUTE.INVALID", detail);
}

// The request headers a client chose, without the two HTTP itself requires.
std::map<std::string, std::string> chosenHeaders(const RecordedRequest& request) {
    std::map<std::string, std::string> chosen;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (lower != "host" && lower != "content-length") chosen[lower] = value;
    }
    return chosen;
}

const json* dataOf(const json& document) {
    if (!document.is_object() || !document.contains("data") || !document["data"].is_object()) return nullptr;
    return &document["data"];
}

} // namespace

FakeAssetLibrary::FakeAssetLibrary(FakeAppStoreConnect& api, std::string libraryID, const Clock& clock,
                                   std::vector<Group> groups)
    : api_(api), libraryID_(std::move(libraryID)), clock_(clock), groups_(std::move(groups)) {
    api_.document("/v1/appAssetLibraryRefData", referenceDocument(groups_));
    api_.on("POST", "/v1/appAssetLibraryImages",
            [this](const RecordedRequest& request) { return reserve(request); });
    api_.on("GET", "/v1/appAssetLibraries/" + libraryID_ + "/images",
            [this](const RecordedRequest& request) { return listImages(request); });
    api_.on("POST", "/v1/appAssetLibraryPlacements",
            [this](const RecordedRequest& request) { return createPlacement(request); });
    api_.on("POST", "/v1/appAssetLibraryPlacementOrderingRequests",
            [this](const RecordedRequest& request) { return order(request); });
}

json FakeAssetLibrary::referenceDocument(const std::vector<Group>& groups) {
    json specs = json::array();
    json mappings = json::array();
    json limits = json::array();
    for (const Group& group : groups) {
        const std::string spec = "SPEC_" + group.id;
        specs.push_back({{"specId", spec},
                         {"dimensions",
                          {{"minWidth", group.width},
                           {"maxWidth", group.width},
                           {"minHeight", group.height},
                           {"maxHeight", group.height}}}});
        mappings.push_back({{"placementGroupId", group.id}, {"specs", {spec}}});
        limits.push_back({{"groupIds", {group.id}}, {"maxCount", group.maxCount}});
    }
    return {{"data",
             {{{"type", "appAssetLibraryRefData"},
               {"id", "ref"},
               {"attributes",
                {{"imageSpecs", specs},
                 {"placementTypes", {{{"placementTypeId", "APP_SCREENSHOT"}, {"specMappings", mappings}}}},
                 {"features",
                  {{{"featureId", "APP_STORE_VERSIONS"},
                    {"placementPolicies",
                     {{{"placementType", "APP_SCREENSHOT"}, {"groupLimits", limits}}}}}}}}}}}}};
}

void FakeAssetLibrary::localization(const std::string& id) {
    api_.on("GET", "/v1/appStoreVersionLocalizations/" + id + "/placements",
            [this, id](const RecordedRequest& request) {
                const std::string group = request.queryValue("filter[placementGroup]").value_or("");
                const std::lock_guard lock(mutex_);
                json data = json::array();
                for (const Placement& placement : placements_) {
                    if (placement.localization != id || placement.group != group) continue;
                    json resource = FakeAppStoreConnect::resource("appAssetLibraryPlacements", placement.id,
                                                                  {{"placementGroup", group}});
                    resource["relationships"]["image"]["data"] =
                        placement.image ? json{{"type", "appAssetLibraryImages"}, {"id", *placement.image}}
                                        : json(nullptr);
                    data.push_back(resource);
                }
                return FakeResponse::json({{"data", data}});
            });
}

std::string FakeAssetLibrary::addImage(const std::string& referenceName, int64_t fileSize,
                                       const std::string& state, double lastModified) {
    std::string id;
    {
        const std::lock_guard lock(mutex_);
        id = "img-" + std::to_string(next_++);
        images_.push_back(
            {id, referenceName, "old.png", fileSize, state, lastModified, {}, 0, false, std::nullopt});
    }
    serveImage(id);
    return id;
}

std::string FakeAssetLibrary::addPlacement(const std::string& localization, const std::string& group,
                                           const std::optional<std::string>& image) {
    std::string id;
    {
        const std::lock_guard lock(mutex_);
        id = "pl-" + std::to_string(next_++);
        placements_.push_back({id, localization, group, image});
    }
    api_.on("DELETE", "/v1/appAssetLibraryPlacements/" + id, [this, id](const RecordedRequest&) {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(placements_.begin(), placements_.end(),
                                        [&](const Placement& placement) { return placement.id == id; });
        if (found == placements_.end()) return libraryRefusal(404, "There is no placement " + id + ".");
        placements_.erase(found);
        return FakeResponse::empty(204);
    });
    return id;
}

void FakeAssetLibrary::setPartSize(int64_t bytes) {
    const std::lock_guard lock(mutex_);
    partSize_ = bytes;
}

void FakeAssetLibrary::setPollsToFinish(int polls) {
    const std::lock_guard lock(mutex_);
    pollsToFinish_ = polls;
}

void FakeAssetLibrary::failProcessing(const std::string& fileName, const json& details) {
    const std::lock_guard lock(mutex_);
    failures_[fileName] = details;
}

void FakeAssetLibrary::failListings(int status, int count) {
    const std::lock_guard lock(mutex_);
    listingStatus_ = status;
    listingFailures_ = count;
}

void FakeAssetLibrary::refuseStorage(int status, int count, int after) {
    const std::lock_guard lock(mutex_);
    storageStatus_ = status;
    storageRefusals_ = count;
    storageAcceptsFirst_ = after;
}

void FakeAssetLibrary::setState(const std::string& imageID, const std::string& state,
                                const std::optional<json>& details) {
    const std::lock_guard lock(mutex_);
    for (Image& image : images_) {
        if (image.id != imageID) continue;
        image.state = state;
        image.failWith = details;
    }
}

std::vector<FakeAssetLibrary::Image> FakeAssetLibrary::images() const {
    const std::lock_guard lock(mutex_);
    return images_;
}

std::optional<FakeAssetLibrary::Image> FakeAssetLibrary::image(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    for (const Image& image : images_)
        if (image.id == id) return image;
    return std::nullopt;
}

std::vector<std::string> FakeAssetLibrary::shown(const std::string& localization,
                                                 const std::string& group) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> shown;
    for (const Placement& placement : placements_)
        if (placement.localization == localization && placement.group == group)
            shown.push_back(placement.image.value_or("(none)"));
    return shown;
}

std::string FakeAssetLibrary::uploadedBytes(const std::string& imageID) const {
    const auto found = image(imageID);
    std::string bytes;
    if (found)
        for (const auto& [offset, part] : found->parts)
            bytes += part;
    return bytes;
}

int64_t FakeAssetLibrary::groupLimit(const std::string& group) const {
    for (const Group& known : groups_)
        if (known.id == group) return known.maxCount;
    return 10;
}

json FakeAssetLibrary::imageResource(const Image& image) const {
    json attributes = {{"referenceName", image.referenceName},
                       {"fileName", image.fileName},
                       {"fileSize", image.fileSize},
                       {"state", image.state},
                       {"lastModifiedDate", ISO8601::format(image.lastModified)}};
    if (image.state == "FAILED" && image.failWith) attributes["stateDetails"] = *image.failWith;
    return FakeAppStoreConnect::resource("appAssetLibraryImages", image.id, std::move(attributes));
}

void FakeAssetLibrary::serveImage(const std::string& id) {
    api_.on("GET", "/v1/appAssetLibraryImages/" + id, [this, id](const RecordedRequest&) {
        const std::lock_guard lock(mutex_);
        for (const Image& image : images_)
            if (image.id == id) return FakeResponse::json({{"data", imageResource(image)}});
        return libraryRefusal(404, "There is no library image " + id + ".");
    });
    api_.on("PATCH", "/v1/appAssetLibraryImages/" + id,
            [this, id](const RecordedRequest& request) { return commit(request, id); });
}

FakeResponse FakeAssetLibrary::reserve(const RecordedRequest& request) {
    const json document = json::parse(request.body, nullptr, false);
    const json* data = dataOf(document);
    if (!data || (*data)["type"] != "appAssetLibraryImages" || !(*data)["attributes"].is_object())
        return libraryRefusal(400, "The reservation is not an appAssetLibraryImages document.");
    const json& attributes = (*data)["attributes"];
    const json library = data->value("/relationships/assetLibrary/data"_json_pointer, json());
    if (!attributes["fileName"].is_string() || !attributes["fileSize"].is_number_integer() ||
        attributes["category"] != "APP_SCREENSHOTS_AND_PREVIEWS" ||
        !attributes["referenceName"].is_string() ||
        library != json{{"type", "appAssetLibraries"}, {"id", libraryID_}})
        return libraryRefusal(400, "The reservation misses an attribute or names another library.");
    Image image;
    json operations = json::array();
    {
        const std::lock_guard lock(mutex_);
        const std::string name = attributes["referenceName"];
        if (std::any_of(images_.begin(), images_.end(),
                        [&](const Image& known) { return known.referenceName == name; }))
            return libraryRefusal(409, "An image named " + name + " already exists.");
        image = {"img-" + std::to_string(next_++),
                 name,
                 attributes["fileName"],
                 attributes["fileSize"],
                 "AWAITING_UPLOAD",
                 clock_.now(),
                 {},
                 0,
                 false,
                 std::nullopt};
        if (const auto failure = failures_.find(image.fileName); failure != failures_.end())
            image.failWith = failure->second;
        const int64_t part = partSize_ > 0 ? partSize_ : std::max<int64_t>(image.fileSize, 1);
        for (int64_t offset = 0, index = 0; offset < image.fileSize; offset += part, ++index) {
            const std::string path = "/storage/" + image.id + "/" + std::to_string(index);
            const json headers = {
                {{"name", "Content-Type"}, {"value", "image/png"}},
                {{"name", "x-upload-signature"}, {"value", "sig-" + image.id + "-" + std::to_string(index)}}};
            operations.push_back({{"method", "PUT"},
                                  {"url", api_.files().baseURL() + path + "?token=" + image.id},
                                  {"offset", offset},
                                  {"length", std::min(part, image.fileSize - offset)},
                                  {"requestHeaders", headers}});
            api_.files().on("PUT", path, [this, id = image.id, offset, headers](const RecordedRequest& put) {
                return receivePart(put, id, offset, headers);
            });
        }
        images_.push_back(image);
    }
    serveImage(image.id);
    json resource = imageResource(image);
    resource["attributes"]["uploadOperations"] = operations;
    return FakeResponse::json({{"data", resource}}, 201);
}

FakeResponse FakeAssetLibrary::receivePart(const RecordedRequest& request, const std::string& imageID,
                                           int64_t offset, const json& headers) {
    std::map<std::string, std::string> expected;
    for (const json& header : headers) {
        std::string lower = header["name"];
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        expected[lower] = header["value"];
    }
    const std::lock_guard lock(mutex_);
    if (storageRefusals_ > 0 && storageAcceptsFirst_ > 0) {
        --storageAcceptsFirst_;
    } else if (storageRefusals_ > 0) {
        --storageRefusals_;
        return FakeResponse::empty(storageStatus_);
    }
    // The signature covers the header set: a field more or less, and the storage refuses.
    if (chosenHeaders(request) != expected) return FakeResponse{403, {}, "SignatureDoesNotMatch"};
    for (Image& image : images_)
        if (image.id == imageID) image.parts[offset] = request.body;
    return FakeResponse::empty(200);
}

FakeResponse FakeAssetLibrary::commit(const RecordedRequest& request, const std::string& imageID) {
    const json document = json::parse(request.body, nullptr, false);
    const json* data = dataOf(document);
    if (!data || (*data)["id"] != imageID || (*data)["type"] != "appAssetLibraryImages" ||
        data->value("/attributes/uploaded"_json_pointer, json()) != true)
        return libraryRefusal(400, "The commit is not an upload of " + imageID + ".");
    const std::lock_guard lock(mutex_);
    for (Image& image : images_) {
        if (image.id != imageID) continue;
        std::string bytes;
        for (const auto& [offset, part] : image.parts)
            bytes += part;
        if (static_cast<int64_t>(bytes.size()) != image.fileSize)
            return libraryRefusal(409, "Apple received " + std::to_string(bytes.size()) + " of " +
                                           std::to_string(image.fileSize) + " bytes.");
        image.state = "UPLOAD_COMPLETE";
        image.committed = true;
        image.lastModified = clock_.now();
        return FakeResponse::json({{"data", imageResource(image)}});
    }
    return libraryRefusal(404, "There is no library image " + imageID + ".");
}

void FakeAssetLibrary::advanceProcessing() {
    for (Image& image : images_) {
        if (!image.committed || (image.state != "UPLOAD_COMPLETE" && image.state != "PROCESSING")) continue;
        image.state = "PROCESSING";
        if (pollsToFinish_ < 0 || ++image.listingsSinceCommit < pollsToFinish_) continue;
        image.state = image.failWith ? "FAILED" : "APPROVED";
        image.lastModified = clock_.now();
    }
}

FakeResponse FakeAssetLibrary::listImages(const RecordedRequest& request) {
    const std::size_t page = std::stoul(request.queryValue("cursor").value_or("0"));
    constexpr std::size_t pageSize = 200;
    const std::lock_guard lock(mutex_);
    if (page == 0 && listingFailures_ > 0) {
        --listingFailures_;
        return libraryRefusal(listingStatus_, "The library can't be listed now.");
    }
    if (page == 0) advanceProcessing();
    json data = json::array();
    for (std::size_t index = page * pageSize; index < images_.size() && index < (page + 1) * pageSize;
         ++index)
        data.push_back(imageResource(images_[index]));
    json document = {{"data", data}};
    if ((page + 1) * pageSize < images_.size())
        document["links"]["next"] = api_.baseURL() + "/v1/appAssetLibraries/" + libraryID_ +
                                    "/images?limit=200&cursor=" + std::to_string(page + 1);
    return FakeResponse::json(document);
}

FakeResponse FakeAssetLibrary::createPlacement(const RecordedRequest& request) {
    const json document = json::parse(request.body, nullptr, false);
    const json* data = dataOf(document);
    if (!data || (*data)["type"] != "appAssetLibraryPlacements" ||
        data->value("/attributes/placementType"_json_pointer, json()) != "APP_SCREENSHOT")
        return libraryRefusal(400, "The placement is not an APP_SCREENSHOT placement.");
    const json group = data->value("/attributes/placementGroup"_json_pointer, json());
    const json image = data->value("/relationships/image/data/id"_json_pointer, json());
    const json localization =
        data->value("/relationships/appStoreVersionLocalization/data/id"_json_pointer, json());
    if (!group.is_string() || !image.is_string() || !localization.is_string())
        return libraryRefusal(400, "The placement misses its group, image or localization.");
    std::string id;
    {
        const std::lock_guard lock(mutex_);
        const auto known =
            std::find_if(images_.begin(), images_.end(), [&](const Image& i) { return i.id == image; });
        if (known == images_.end() || !finishedStates.contains(known->state))
            return libraryRefusal(409, "The image " + image.get<std::string>() + " is not ready.");
        const auto held =
            std::count_if(placements_.begin(), placements_.end(), [&](const Placement& placement) {
                return placement.localization == localization && placement.group == group;
            });
        if (held >= groupLimit(group))
            return libraryRefusal(409, "The group " + group.get<std::string>() + " is full.");
        mostHeld_ = std::max<int64_t>(mostHeld_, held + 1);
    }
    id = addPlacement(localization, group, image.get<std::string>());
    return FakeResponse::json({{"data", FakeAppStoreConnect::resource("appAssetLibraryPlacements", id)}},
                              201);
}

FakeResponse FakeAssetLibrary::order(const RecordedRequest& request) {
    const json document = json::parse(request.body, nullptr, false);
    const json* data = dataOf(document);
    const json group = data ? data->value("/attributes/placementGroup"_json_pointer, json()) : json();
    const json ordered =
        data ? data->value("/relationships/orderedPlacements/data"_json_pointer, json()) : json();
    const json localization =
        data ? data->value("/relationships/appStoreVersionLocalization/data/id"_json_pointer, json())
             : json();
    if (!group.is_string() || !ordered.is_array() || !localization.is_string())
        return libraryRefusal(400, "The ordering request misses its group, placements or localization.");
    const std::lock_guard lock(mutex_);
    std::vector<Placement> others;
    std::vector<Placement> inGroup;
    for (const Placement& placement : placements_)
        (placement.localization == localization && placement.group == group ? inGroup : others)
            .push_back(placement);
    if (ordered.size() != inGroup.size())
        return libraryRefusal(409, "The order must name every placement of the group.");
    std::vector<Placement> sorted;
    for (const json& ref : ordered) {
        const auto found = std::find_if(inGroup.begin(), inGroup.end(), [&](const Placement& placement) {
            return placement.id == ref.value("id", "");
        });
        if (found == inGroup.end())
            return libraryRefusal(409, "The order names a placement outside the group.");
        sorted.push_back(*found);
    }
    others.insert(others.end(), sorted.begin(), sorted.end());
    placements_ = std::move(others);
    return FakeResponse::json(
        {{"data", FakeAppStoreConnect::resource("appAssetLibraryPlacementOrderingRequests", "ord")}}, 201);
}

} // namespace lumo::testing
