/*
 * Follows one image through its upload: reserve it at App Store Connect, send the parts the
 * reservation lists to a separate storage server, then commit it with a PATCH. API and storage
 * requests are recorded apart, so a test can tell how far an upload got. Some tests let the fake
 * library answer by itself, others replace its reservation with a handmade one. The failure tests
 * share one rule: an upload that fails before its commit must send no PATCH.
 */
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

class LibraryImageUploadTests : public ScreenshotUploadFixture {
protected:
    // Fixes the app and the name label, so tests vary only the file, the index of known images and
    // the bytes. Without bytes, the client reads the file.
    std::string upload(const std::string& path, const LibraryImageIndex& index = {},
                       const std::optional<std::string>& bytes = std::nullopt) {
        return client->uploadLibraryImage(path, "app1", "en-US G 1", index, bytes);
    }

    // A reservation answered with these operations, for an image "img-x" committed as the fake does.
    void reserveWith(json operations, json data = json::object()) {
        data["type"] = "appAssetLibraryImages";
        if (!data.contains("id")) data["id"] = "img-x";
        data["attributes"]["uploadOperations"] = std::move(operations);
        api.on("POST", "/v1/appAssetLibraryImages", FakeResponse::json({{"data", data}}, 201));
        api.acceptEdit("PATCH", "/v1/appAssetLibraryImages/img-x");
    }

    // A null argument leaves its key out entirely, which lets a test build an operation with no
    // range or no headers.
    json operation(const std::string& path, json offset, json length, json headers = nullptr) {
        json op = {{"method", "PUT"}, {"url", api.files().baseURL() + path}};
        if (!offset.is_null()) op["offset"] = offset;
        if (!length.is_null()) op["length"] = length;
        if (!headers.is_null()) op["requestHeaders"] = headers;
        return op;
    }

    // These come from the storage server, so API calls such as the commit are not among them.
    std::vector<RecordedRequest> storage() { return api.files().requests(); }
};

TEST_F(LibraryImageUploadTests, ReservesSendsEveryPartWithExactlyItsHeadersAndCommits) {
    // A tiny part size forces several parts. The count expected below rounds up: 15 bytes would
    // give (15 + 6) / 7 = 3 parts of 7, 7 and 1 bytes.
    library.setPartSize(7);
    const std::string path = image("en-US", "iphone", "01.png");
    const std::string bytes = fileContents(path);
    const std::string id = upload(path);

    const auto stored = library.image(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->state, "UPLOAD_COMPLETE");
    EXPECT_EQ(stored->referenceName, "Lumo en-US G 1 " + contentHash(bytes));
    EXPECT_EQ(stored->fileName, "01.png");
    EXPECT_EQ(stored->fileSize, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(library.uploadedBytes(id), bytes);
    // The fake's storage refuses a part with a header more or less than its operation names, so
    // every part arriving means curl added none of its own.
    ASSERT_EQ(storage().size(), (bytes.size() + 6) / 7);
    for (const RecordedRequest& part : storage()) {
        // Storage is a different server, so the API's authorization must not be sent along.
        EXPECT_FALSE(part.header("Authorization"));
        EXPECT_FALSE(part.header("Accept"));
        EXPECT_FALSE(part.header("Expect"));
        EXPECT_EQ(part.header("Content-Type"), "image/png");
    }
    EXPECT_EQ(sent("PATCH"), std::vector<std::string>{"PATCH /v1/appAssetLibraryImages/" + id});
    const json commit = json::parse(api.requests().back().body);
    EXPECT_EQ(
        commit,
        (json{{"data",
               {{"type", "appAssetLibraryImages"}, {"id", id}, {"attributes", {{"uploaded", true}}}}}}));
}

TEST_F(LibraryImageUploadTests, ReusesAnIndexedImageOnlyOfTheSameSize) {
    const std::string path = image("en-US", "iphone", "01.png");
    const std::string bytes = fileContents(path);
    const auto size = static_cast<int64_t>(bytes.size());
    // The index is keyed by content hash. When the size matches too, the known ID comes back
    // without a single request.
    EXPECT_EQ(upload(path, {{contentHash(bytes), {"img-old", size, {"img-old"}}}}), "img-old");
    EXPECT_TRUE(api.requests().empty());

    // The hash keeps only part of the digest, so the size is a second check. A different or
    // unknown size means a new upload.
    EXPECT_NE(upload(path, {{contentHash(bytes), {"img-old", size + 1, {"img-old"}}}}), "img-old");
    EXPECT_NE(upload(path, {{contentHash(bytes), {"img-old", std::nullopt, {"img-old"}}}}), "img-old");
    // The second upload finds its name taken by the first and goes in under a marked name, so both
    // images exist.
    EXPECT_EQ(library.images().size(), 2u);
}

TEST_F(LibraryImageUploadTests, ANameConflictIsRetriedOnceUnderAMarkedName) {
    const std::string path = image("en-US", "iphone", "01.png");
    const std::string hash = contentHash(fileContents(path));
    // An image holds on to its name even in the FAILED state, so the first reservation is refused.
    library.addImage("Lumo en-US G 1 " + hash, 1, "FAILED", 0);
    const std::string id = upload(path);
    const std::string name = library.image(id)->referenceName;
    EXPECT_TRUE(name.starts_with("Lumo en-US G 1 again-")) << name;
    EXPECT_EQ(name.size(), std::string("Lumo en-US G 1 again-0000 ").size() + 16);
    EXPECT_EQ(name.substr(name.size() - 16), hash);
    // "Lumo en-US G 1 " has 15 characters and "again-" has 6, so the mark starts at 21. Its four
    // hex digits fill 21 to 24, and the first other character is the space at 25.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 21), 25u);

    api.on("POST", "/v1/appAssetLibraryImages", FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "Taken."));
    const LumoError error = errorOf([&] { upload(path); });
    EXPECT_EQ(error.status(), 409);
    // Two reservations from each upload: the first try and one retry. When the retry is refused as
    // well, its error reaches the caller.
    EXPECT_EQ(sent("POST").size(), 4u);
}

TEST_F(LibraryImageUploadTests, ReadsReservationsStrictlyWhereItMatters) {
    const std::string path = image("en-US", "iphone", "01.png");
    // Each case is wrong in one place: no ID, no operation list, an operation without a method,
    // and one whose URL can't be parsed. The first has an empty operation list, which is valid, so
    // only the ID can be the cause.
    const struct {
        json data;
        std::string message;
    } cases[] = {
        {{{"type", "appAssetLibraryImages"}, {"attributes", {{"uploadOperations", json::array()}}}},
         "No id in App Store Connect's response"},
        {{{"type", "appAssetLibraryImages"}, {"id", "img-x"}, {"attributes", json::object()}},
         "No upload operations"},
        {{{"type", "appAssetLibraryImages"},
          {"id", "img-x"},
          {"attributes", {{"uploadOperations", {{{"url", "https://a"}}}}}}},
         "Bad upload operation"},
        {{{"type", "appAssetLibraryImages"},
          {"id", "img-x"},
          {"attributes", {{"uploadOperations", {{{"method", "PUT"}, {"url", "not a url"}}}}}}},
         "Bad upload operation"},
    };
    for (const auto& test : cases) {
        api.on("POST", "/v1/appAssetLibraryImages", FakeResponse::json({{"data", test.data}}, 201));
        EXPECT_EQ(errorOf([&] { upload(path); }).message(), test.message);
    }
    // A reservation answered with something other than JSON says so in a sentence.
    api.on("POST", "/v1/appAssetLibraryImages", FakeResponse{201, {}, "<html>Gateway Timeout</html>"});
    EXPECT_EQ(errorOf([&] { upload(path); }).description(),
              "Unexpected data: App Store Connect's response isn't JSON.");
    // Checked after all the cases, so none of them may have committed an image or sent a part.
    EXPECT_TRUE(sent("PATCH").empty());
    EXPECT_TRUE(storage().empty());
}

// An empty list means there is nothing to send and the commit follows; a missing list is an error,
// as the test above shows.
TEST_F(LibraryImageUploadTests, AnEmptyOperationListIsCommittedAtOnce) {
    reserveWith(json::array());
    EXPECT_EQ(upload(image("en-US", "iphone", "01.png")), "img-x");
    EXPECT_EQ(sent("PATCH"), std::vector<std::string>{"PATCH /v1/appAssetLibraryImages/img-x"});
}

TEST_F(LibraryImageUploadTests, RangesAreCutAtTheEndAndOperationsWithoutHeadersSendNone) {
    api.files().on("PUT", "/s", FakeResponse::empty(200));
    const std::string bytes = "0123456789";
    // The image has 10 bytes. Offset 4 with length 100 is cut to the 6 bytes that remain, and an
    // operation with neither offset nor length sends an empty body.
    reserveWith(
        {operation("/s", 4, 100), operation("/s", nullptr, nullptr),
         operation(
             "/s", 0, 2,
             {{{"name", "X-A"}, {"value", "1"}}, {{"name", "X-A"}, {"value", "2"}}, {{"name", "X-B"}}})});
    upload(image("en-US", "iphone", "01.png"), {}, bytes);
    const auto parts = storage();
    ASSERT_EQ(parts.size(), 3u);
    // Parts arrive in the order of the list and not by offset. Of two X-A headers the later value
    // is sent, and X-B has no value, so it is left out.
    EXPECT_EQ(parts[0].body, "456789");
    EXPECT_EQ(parts[1].body, "");
    EXPECT_EQ(parts[2].body, "01");
    EXPECT_EQ(parts[2].header("X-A"), "2");
    EXPECT_FALSE(parts[2].header("X-B"));
    for (const RecordedRequest& part : parts) {
        // curl adds an Accept header by itself unless told not to, so its absence has to be
        // checked.
        EXPECT_FALSE(part.header("Accept"));
        EXPECT_FALSE(part.header("Accept-Encoding"));
        EXPECT_FALSE(part.header("Content-Type"));
    }
}

TEST_F(LibraryImageUploadTests, RefusesRangesOutsideTheImageAndPlainHTTPStorageBeforeSendingAnything) {
    api.files().on("PUT", "/s", FakeResponse::empty(200));
    const std::string path = image("en-US", "iphone", "01.png");
    // With 10 bytes, offset 11 starts past the end; a negative offset or length is refused as
    // well. Too great a length alone is not an error, since it is cut.
    const json badRanges[] = {operation("/s", 11, 1), operation("/s", -1, 2), operation("/s", 0, -5)};
    for (const json& bad : badRanges) {
        // The good operation comes first, yet storage must stay empty: the whole list is checked
        // before the first part goes out.
        reserveWith({operation("/s", 0, 2), bad});
        const LumoError error = errorOf([&] { upload(path, {}, std::string("0123456789")); });
        EXPECT_NE(error.message().find("01.png"), std::string::npos) << error.message();
    }
    reserveWith({{{"method", "PUT"}, {"url", "http://storage.example.com/s"}}});
    EXPECT_NE(errorOf([&] { upload(path); }).message().find("not https"), std::string::npos);
    EXPECT_TRUE(storage().empty());
    EXPECT_TRUE(sent("PATCH").empty());
}

TEST_F(LibraryImageUploadTests, AStorageRefusalNamesTheFileAndStopsTheUpload) {
    // Small parts mean the image needs several requests, so the single one counted below shows
    // that the first refusal ends the upload without a retry.
    library.setPartSize(5);
    library.refuseStorage(500);
    const LumoError error = errorOf([&] { upload(image("en-US", "iphone", "01.png")); });
    EXPECT_EQ(error.status(), 500);
    EXPECT_EQ(error.message(), "Uploading 01.png to Apple's storage failed.");
    EXPECT_EQ(storage().size(), 1u);
    EXPECT_TRUE(sent("PATCH").empty());
}

TEST_F(LibraryImageUploadTests, GivenBytesAreSentEvenWhenTheFileDiffers) {
    const std::string path = image("en-US", "iphone", "01.png");
    const std::string id = upload(path, {}, std::string("given bytes"));
    EXPECT_EQ(library.uploadedBytes(id), "given bytes");
    // The name's hash comes from the bytes that were sent, so it describes the stored image and
    // not the file on disk.
    EXPECT_EQ(library.image(id)->referenceName, "Lumo en-US G 1 " + contentHash("given bytes"));
}

TEST_F(LibraryImageUploadTests, AnUnreadableFileFailsBeforeAnyRequest) {
    // The file is read before anything is reserved, so a failed read leaves no unfinished image
    // behind.
    EXPECT_THROW(upload(folder.file("missing.png")), std::runtime_error);
    EXPECT_TRUE(api.requests().empty());
}

} // namespace
} // namespace lumo::testing
