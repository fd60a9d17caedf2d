#pragma once

#include "ListingFixture.h"
#include "app/model/ShipModel.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ImageFixtures.h"

#include <filesystem>
#include <fstream>

namespace lumo::testing {

// Alpha with its screenshot folder and the asset library of its editable version (English "vl-en"
// on App Store Connect).
class ScreenshotShipFixture : public ListingModel {
protected:
    static constexpr const char* iphone = "IPHONE_DYNAMIC_ISLAND_LARGE_PROFILE";

    ScreenshotShipFixture() { library.localization("vl-en"); }

    void loadAlpha() {
        connect();
        scriptAlphaListing();
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
        model().setSelectedAppID("a");
        settle();
        ASSERT_TRUE(model().listing());
        ASSERT_EQ(model().ship().screenshotFolder(), shots.path().string());
    }
    void shipOn() {
        model().ship().setShipScreenshots(true);
        settle();
        ASSERT_TRUE(model().ship().shotPlan());
    }
    // A finished image of the locale's iPhone set, `width` wide (1290 is the device's own).
    void image(const std::string& name, uint32_t width = 1290, const std::string& locale = "en-US") {
        const std::filesystem::path dir = shots.path() / locale / "iphone";
        std::filesystem::create_directories(dir);
        writePNGHeader((dir / name).string(), width, 2796);
        std::ofstream((dir / name).string(), std::ios::binary | std::ios::app) << name;
    }
    std::optional<std::string> setting(const std::string& key) { return server->appSetting("a", key); }

    TempFolder shots;
    FakeAssetLibrary library{api, "9001", schedule, {{iphone, 1290, 2796, 10}}};
};

} // namespace lumo::testing
