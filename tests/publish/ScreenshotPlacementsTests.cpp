/*
 * Checks how placeScreenshots() turns the placements a group shows into the wanted images without
 * going over the group's limit. Tests fill the fake library through set(), which records the same
 * placements in the set to be replaced, then compare the requests sent with what the group shows
 * afterwards. The order of requests matters: deletions make room for creations, and one ordering
 * request comes last. When group and wanted images already agree, nothing is sent.
 */
#include "publish/ScreenshotUploadFixture.h"

namespace lumo::testing {
namespace {

using nlohmann::json;

// Names images by letter so that a test reads as a before and after, such as x, y, z becoming y,
// w, v.
class ScreenshotPlacementsTests : public ScreenshotUploadFixture {
protected:
    // Finished library images x, y, z, w, v (ids img-1 ...), by letter.
    void SetUp() override {
        for (const char* letter : {"x", "y", "z", "w", "v"})
            images[letter] = library.addImage(std::string("Lumo ") + letter, 1, "APPROVED", 0);
    }

    // Each call really adds placements to the vl-en iPhone group, and a second call in the same
    // test adds to the first. `replacing` holds only those of its own call. An empty optional
    // makes a placement without an image.
    ScreenshotSetUpload set(std::vector<std::optional<std::string>> shown, int64_t maxCount = 3) {
        ScreenshotSetUpload made{"en-US", iphone, "vl-en", {}, {}, {}, maxCount, false};
        for (const auto& letter : shown)
            made.replacing.push_back(
                {library.addPlacement("vl-en", iphone,
                                      letter ? std::optional(images.at(*letter)) : std::nullopt),
                 letter ? std::optional(images.at(*letter)) : std::nullopt});
        return made;
    }

    // Takes the letters by value and overwrites them in place. A letter that SetUp() didn't add
    // throws from at().
    std::vector<std::string> ids(std::vector<std::string> letters) {
        for (std::string& letter : letters)
            letter = images.at(letter);
        return letters;
    }

    std::map<std::string, std::string> images;
};

TEST_F(ScreenshotPlacementsTests, ReplacesWithinTheLimitAndOrdersTheNewPlacements) {
    // The group is full at 3, so each creation needs a deletion first. The new y comes first, so
    // b, which shows y, goes first; then c makes room for w and a for v.
    const ScreenshotSetUpload full = set({"x", "y", "z"});
    const std::vector<std::string> placed =
        client->placeScreenshots(full, ids({"y", "w", "v"}), recordProgress());
    const std::string a = full.replacing[0].id, b = full.replacing[1].id, c = full.replacing[2].id;
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "DELETE /v1/appAssetLibraryPlacements/" + b, "POST /v1/appAssetLibraryPlacements",
                          "DELETE /v1/appAssetLibraryPlacements/" + c, "POST /v1/appAssetLibraryPlacements",
                          "DELETE /v1/appAssetLibraryPlacements/" + a, "POST /v1/appAssetLibraryPlacements",
                          "POST /v1/appAssetLibraryPlacementOrderingRequests"}));
    EXPECT_EQ(library.shown("vl-en", iphone), ids({"y", "w", "v"}));
    // The highest count at any moment, not just at the end: going to 4 for an instant would break
    // Apple's limit even if the final state were right.
    EXPECT_EQ(library.mostPlacementsHeld(), 3);
    EXPECT_EQ(progress, std::vector<std::string>{"en-US: placing 3 screenshots\u2026"});
    const json order = json::parse(api.requests().back().body);
    // The ordering request lists the new placements in the wanted order, which is also the order
    // of the returned ids.
    EXPECT_EQ(order["data"]["relationships"]["orderedPlacements"]["data"][2]["id"], placed[2]);
    EXPECT_EQ(order["data"]["attributes"]["placementGroup"], iphone);
}

TEST_F(ScreenshotPlacementsTests, TheSameImagesInOrderSendNothing) {
    // The placement without an image is left out of the comparison, so x, none, y equals x, y. It
    // stays in the group, and its id is among the three returned.
    const ScreenshotSetUpload same = set({"x", std::nullopt, "y"});
    EXPECT_EQ(client->placeScreenshots(same, ids({"x", "y"}), recordProgress()),
              (std::vector<std::string>{same.replacing[0].id, same.replacing[1].id, same.replacing[2].id}));
    EXPECT_TRUE(api.requests().empty());
    EXPECT_TRUE(progress.empty());

    // No wanted images and a group with only an imageless placement also count as the same.
    const ScreenshotSetUpload imageless = set({std::nullopt});
    EXPECT_EQ(client->placeScreenshots(imageless, {}), std::vector<std::string>{imageless.replacing[0].id});
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(ScreenshotPlacementsTests, AnotherOrderPlacesEverythingAgain) {
    const ScreenshotSetUpload shown = set({"x", "y"});
    const auto placed = client->placeScreenshots(shown, ids({"y", "x"}));
    EXPECT_EQ(sent("DELETE").size(), 2u);
    // Two creations and one ordering request. Neither old placement is kept, though both images
    // stay.
    EXPECT_EQ(sent("POST").size(), 3u);
    EXPECT_EQ(library.shown("vl-en", iphone), ids({"y", "x"}));
    EXPECT_EQ(placed.size(), 2u);
}

TEST_F(ScreenshotPlacementsTests, OneImageNeedsNoOrderAndNoImagesClearTheGroup) {
    const ScreenshotSetUpload one = set({"x", std::nullopt});
    EXPECT_EQ(client->placeScreenshots(one, ids({"w"})).size(), 1u);
    // The only POST is the creation: a single placement has no order to set.
    EXPECT_EQ(sent("POST").size(), 1u);
    EXPECT_EQ(library.shown("vl-en", iphone), ids({"w"}));

    ScreenshotSetUpload clearing = set({});
    // Reads back what the first call left, since set({}) knows of no placements. The group shows w
    // and nothing is wanted, so unlike the imageless case above this is a change, and it is
    // reported.
    for (const auto& placement : client->screenshotPlacements("vl-en", iphone))
        clearing.replacing.push_back(placement);
    EXPECT_TRUE(client->placeScreenshots(clearing, {}, recordProgress()).empty());
    EXPECT_EQ(progress, std::vector<std::string>{"en-US: placing 0 screenshots\u2026"});
    EXPECT_TRUE(library.shown("vl-en", iphone).empty());
}

TEST_F(ScreenshotPlacementsTests, AFailureStopsWhereItHappensAndIsPassedOn) {
    // One shown and five wanted fit within 10, so new placements are created before an old one has
    // to go. That is why the refusal at the third creation leaves x on show.
    const ScreenshotSetUpload shown = set({"x"}, 10);
    int creations = 0;
    // Takes the place of the library's own answer, so new1 and new2 don't show up in
    // library.shown().
    api.on("POST", "/v1/appAssetLibraryPlacements", [&](const RecordedRequest&) {
        if (++creations == 3) return FakeAppStoreConnect::refusal(409, "ENTITY_ERROR", "No.");
        return FakeResponse::json(
            {{"data", {{"type", "appAssetLibraryPlacements"}, {"id", "new" + std::to_string(creations)}}}},
            201);
    });
    const LumoError error = errorOf([&] { client->placeScreenshots(shown, ids({"y", "z", "w", "v", "x"})); });
    EXPECT_EQ(error.status(), 409);
    EXPECT_EQ(creations, 3);
    EXPECT_TRUE(sent("DELETE").empty());
    EXPECT_EQ(library.shown("vl-en", iphone), ids({"x"}));
    // A failed run must not order the group, because the ids it would list are incomplete.
    for (const std::string& line : sent())
        EXPECT_EQ(line.find("OrderingRequests"), std::string::npos);
}

} // namespace
} // namespace lumo::testing
