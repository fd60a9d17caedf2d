#pragma once

#include "app/model/ScreenshotGallery.h"
#include "research/StoreApp.h"
#include "store/TrackedApp.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// What the "You vs your competitors" card shows: the app's own screenshots (the new set or what is
// live) beside those of the competitors that most often rank above it in one country, per device
// family. Plain data from kept model fields; no file or store is read.
struct CompareShotsView {
    enum class Device { iPhone, iPad };
    static constexpr std::array<Device, 2> devices{Device::iPhone, Device::iPad};
    static constexpr std::size_t tilesPerStrip = 10;
    static constexpr std::size_t topRivals = 3;

    // The card's own state.
    struct State {
        std::optional<std::string> country; // picked in the card; none follows the home country
        bool showNew = true;
        bool allRivals = false;
        std::set<std::string> expanded; // device names of the sections opened by hand
        bool touched = false;           // a section was opened or closed at least once
        bool operator==(const State&) const = default;
    };

    // What the card is given.
    struct Input {
        TrackedApp app;
        std::vector<ScreenshotGallery::Image> newSet;
        std::optional<std::string> newSetDevice;
        std::string homeCountry;
        // The model's list, its key ("<app id>|<country>") and whether a load runs.
        std::vector<StoreApp> shots;
        std::optional<std::string> shotsKey;
        bool loading = false;
        std::optional<std::string> error; // why the list of `shotsKey` couldn't be read
    };

    struct Tile {
        std::string source; // a file path or an address
        bool local = false;
        long long modified = 0;   // of a file, in milliseconds since 1970
        std::optional<int> badge; // the place of the first three: 1, 2, 3
        bool dimmed = false;      // after the first three
        bool operator==(const Tile&) const = default;
    };

    enum class SetSwitch { none, newSetPill, picker };

    struct Row {
        std::string name;
        std::optional<std::string> iconURL;
        bool own = false;
        std::optional<std::string> stars;   // "★ 4.6"
        std::optional<std::string> ratings; // "1,234 ratings"; none without a store entry
        SetSwitch setSwitch = SetSwitch::none;
        std::vector<Tile> tiles;
    };

    struct Section {
        Device device = Device::iPhone;
        bool open = false;
        bool hasOwn = false;
        // "2 of 3 competitors too" (empty with no competitors), or the pill's text when the app has
        // none here.
        std::string count;
        std::optional<Row> own;
        std::string noOwn; // what stands in the own row's place
        std::vector<Row> competitors;
    };

    std::string country;
    std::string countryName;
    std::string subtitle;
    // The app's countries by display name (code, name); shown as a picker from two on.
    std::vector<std::pair<std::string, std::string>> countries;
    bool loadingRow = false;
    std::vector<Section> sections; // only those with something to show
    std::optional<std::string> rivalsToggle;
    std::optional<std::string> noRivals;
    std::optional<std::string> failure; // the failed read, offered again with "Try again"

    static CompareShotsView make(const Input& input, const State& state);

    static std::string deviceName(Device device);
    static std::string effectiveCountry(const State& state, const std::string& homeCountry);
    // The key the card's load is tied to; the model's list is shown only under its own key.
    static std::string loadKey(const std::string& appID, const std::string& country);
    // Whether the card should ask the model for its country's list now.
    static bool needsLoad(const Input& input, const State& state);
    // The device whose section is open before the owner opens or closes one.
    static Device preferredDevice(const Input& input, const State& state);
    // A click on a section's header: the default opening becomes explicit first.
    static State toggledSection(State state, Device device, Device preferred);
};

} // namespace lumo
