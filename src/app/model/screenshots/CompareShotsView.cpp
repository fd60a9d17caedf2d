/*
 * Builds the screenshot comparison card as plain data from the model's input and the card's own
 * state. The input's list counts only if its key matches the app and the chosen country; it is
 * then split into the member's own listing and the rivals. Each device with something to show gets
 * a section holding an own row or a note, followed by rival rows. The functions change neither
 * input nor state: toggling a section returns a new state, from which the view is made again.
 */
#include "app/model/screenshots/CompareShotsView.h"

#include "app/model/PlaceNames.h"
#include "base/LocaleData.h"
#include "base/NumberText.h"

#include <algorithm>

namespace lumo {

namespace {

using Device = CompareShotsView::Device;

// The model's list when it belongs to the card's app and country; another country's apps are never
// shown under this country's heading.
const std::vector<StoreApp>& compareShownShots(const CompareShotsView::Input& input,
                                               const CompareShotsView::State& state) {
    // Static because a reference is returned; the empty list has to outlive the call.
    static const std::vector<StoreApp> none;
    const std::string key =
        CompareShotsView::loadKey(input.app.id, CompareShotsView::effectiveCountry(state, input.homeCountry));
    return input.shotsKey == key ? input.shots : none;
}

// A listing without a list for the device reads the same as one with an empty list, so callers
// only test for empty.
const std::vector<std::string>& compareScreenshotsFor(const StoreApp& app, Device device) {
    static const std::vector<std::string> none;
    const auto& list = device == Device::iPhone ? app.screenshots : app.ipadScreenshots;
    return list ? *list : none;
}

// An app without a store id matches no entry, so every entry then counts as a rival.
bool compareIsOwn(const StoreApp& entry, const TrackedApp& app) {
    return app.storeID && entry.id == *app.storeID;
}

// Position decides the look: the first topRivals tiles are numbered from 1, the later ones are
// dimmed, and whatever exceeds tilesPerStrip is dropped.
std::vector<CompareShotsView::Tile> compareTiles(const std::vector<CompareShotsView::Tile>& all) {
    std::vector<CompareShotsView::Tile> tiles;
    for (std::size_t index = 0; index < all.size() && index < CompareShotsView::tilesPerStrip; ++index) {
        CompareShotsView::Tile tile = all[index];
        if (index < CompareShotsView::topRivals) tile.badge = static_cast<int>(index) + 1;
        tile.dimmed = index >= CompareShotsView::topRivals;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

std::vector<CompareShotsView::Tile> compareRemoteTiles(const std::vector<std::string>& urls) {
    std::vector<CompareShotsView::Tile> all;
    for (std::size_t index = 0; index < urls.size() && index < CompareShotsView::tilesPerStrip; ++index)
        all.push_back({urls[index], false, 0, std::nullopt, false});
    return compareTiles(all);
}

std::vector<CompareShotsView::Tile> compareLocalTiles(const std::vector<ScreenshotGallery::Image>& files) {
    std::vector<CompareShotsView::Tile> all;
    for (std::size_t index = 0; index < files.size() && index < CompareShotsView::tilesPerStrip; ++index)
        all.push_back({files[index].path, true, files[index].modified, std::nullopt, false});
    return compareTiles(all);
}

// Without a rating the stars text is left untouched, while the number of ratings is written either
// way.
void compareRate(CompareShotsView::Row& row, const StoreApp& entry) {
    if (entry.rating) row.stars = "★ " + NumberText::fixed(*entry.rating, 1);
    row.ratings = LocaleData::groupedInteger(entry.ratings) + " ratings";
}

CompareShotsView::Row compareRivalRow(const StoreApp& entry, Device device) {
    CompareShotsView::Row row;
    row.name = entry.name;
    row.iconURL = entry.iconURL;
    compareRate(row, entry);
    row.tiles = compareRemoteTiles(compareScreenshotsFor(entry, device));
    return row;
}

// A new set with no device named counts as an iPhone set.
bool compareNewSetIsIPad(const CompareShotsView::Input& input) {
    return input.newSetDevice && input.newSetDevice->starts_with("ipad");
}

} // namespace

// The name is both shown in texts and used as the key in the state's expanded set, so changing it
// affects which sections are open.
std::string CompareShotsView::deviceName(Device device) {
    return device == Device::iPhone ? "iPhone" : "iPad";
}

std::string CompareShotsView::effectiveCountry(const State& state, const std::string& homeCountry) {
    return state.country.value_or(homeCountry);
}

// Ties a loaded list to its app and country, as in "42|de"; the input's shotsKey has to be built
// the same way to match.
std::string CompareShotsView::loadKey(const std::string& appID, const std::string& country) {
    return appID + "|" + country;
}

// False while a load runs, so asking again doesn't start a second one.
bool CompareShotsView::needsLoad(const Input& input, const State& state) {
    return !input.loading &&
           input.shotsKey != loadKey(input.app.id, effectiveCountry(state, input.homeCountry));
}

// The own listing decides when there is one: iPad only if it has iPad shots and no iPhone shots,
// else iPhone, even with neither. Without a listing the new set's device decides.
Device CompareShotsView::preferredDevice(const Input& input, const State& state) {
    const auto& shots = compareShownShots(input, state);
    const auto own = std::find_if(shots.begin(), shots.end(),
                                  [&](const StoreApp& entry) { return compareIsOwn(entry, input.app); });
    if (own != shots.end())
        return compareScreenshotsFor(*own, Device::iPhone).empty() &&
                       !compareScreenshotsFor(*own, Device::iPad).empty()
                   ? Device::iPad
                   : Device::iPhone;
    return compareNewSetIsIPad(input) ? Device::iPad : Device::iPhone;
}

CompareShotsView::State CompareShotsView::toggledSection(State state, Device device, Device preferred) {
    // Until the first toggle the open section is only implied, so it is written down before the
    // change. With iPhone preferred, toggling iPad leaves both open, and toggling iPhone leaves
    // none.
    if (!state.touched) {
        state.touched = true;
        state.expanded = {deviceName(preferred)};
    }
    const std::string name = deviceName(device);
    // erase returns how many it removed; zero means the section was closed and is now opened.
    if (!state.expanded.erase(name)) state.expanded.insert(name);
    return state;
}

CompareShotsView CompareShotsView::make(const Input& input, const State& state) {
    CompareShotsView view;
    view.country = effectiveCountry(state, input.homeCountry);
    view.countryName = PlaceNames::countryName(view.country);
    view.subtitle = "What people see in " + view.countryName +
                    ". The first three images show in search results: that's where they decide.";
    // With fewer than two countries there is nothing to choose between, and the list stays empty.
    if (input.app.countries.size() >= 2) {
        for (const std::string& code : input.app.countries)
            view.countries.emplace_back(code, PlaceNames::countryName(code));
        std::stable_sort(view.countries.begin(), view.countries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    }

    const auto& shots = compareShownShots(input, state);
    // A load that is due but not begun counts as loading too, so the card doesn't claim there are
    // no competitors before anything was fetched.
    const bool loading = input.loading || needsLoad(input, state);
    view.loadingRow = loading && shots.empty();

    // These pointers refer into the input's list, which outlives this call; the order of the list
    // is kept and decides who is on top.
    std::vector<const StoreApp*> rivals;
    const StoreApp* own = nullptr;
    for (const StoreApp& entry : shots) {
        // Only the first own entry is used; a further one is dropped rather than counted as a
        // rival.
        if (!compareIsOwn(entry, input.app))
            rivals.push_back(&entry);
        else if (!own)
            own = &entry;
    }
    const std::size_t shownRivals = state.allRivals || rivals.size() <= topRivals ? rivals.size() : topRivals;
    const Device preferred = preferredDevice(input, state);

    for (const Device device : devices) {
        const std::string name = deviceName(device);
        const bool newSetHere =
            !input.newSet.empty() && compareNewSetIsIPad(input) == (device == Device::iPad);
        const bool liveHere = own && !compareScreenshotsFor(*own, device).empty();
        // Counts over all rivals, not just the shown ones, so the text can say "5 of 8" above
        // three rows.
        const auto withShots = std::count_if(rivals.begin(), rivals.end(), [device](const StoreApp* rival) {
            return !compareScreenshotsFor(*rival, device).empty();
        });
        // A device for which nobody has images gets no section.
        if (!newSetHere && !liveHere && withShots == 0) continue;

        Section section;
        section.device = device;
        section.hasOwn = newSetHere || liveHere;
        section.open = state.touched ? state.expanded.contains(name) : device == preferred;
        const std::string counts = std::to_string(withShots) + " of " + std::to_string(rivals.size());
        if (!section.hasOwn)
            section.count = counts + " competitors have " + name + " screenshots · you don't";
        else
            section.count = counts + " competitors too";
        if (section.hasOwn) {
            Row row;
            row.name = input.app.name;
            row.own = true;
            if (own) {
                row.iconURL = own->iconURL;
                compareRate(row, *own);
            }
            // The picker needs both sets; a new set alone gets the pill, and live shots alone need
            // no switch.
            row.setSwitch = newSetHere && liveHere ? SetSwitch::picker
                            : newSetHere           ? SetSwitch::newSetPill
                                                   : SetSwitch::none;
            // Reaching the remote branch means the live shots exist, so own is not null there:
            // hasOwn holds, and without a new set only liveHere can have made it true.
            row.tiles = newSetHere && (!liveHere || state.showNew)
                            ? compareLocalTiles(input.newSet)
                            : compareRemoteTiles(compareScreenshotsFor(*own, device));
            section.own = std::move(row);
        } else {
            section.noOwn = input.app.name + " has no " + name +
                            " screenshots here. This is how your competitors show up on " + name + ".";
        }
        // The cut to the top rivals comes before the device check, so a section may have fewer
        // rows than shownRivals.
        for (std::size_t index = 0; index < shownRivals; ++index)
            if (!compareScreenshotsFor(*rivals[index], device).empty())
                section.competitors.push_back(compareRivalRow(*rivals[index], device));
        view.sections.push_back(std::move(section));
    }

    if (rivals.size() > topRivals) {
        // Five rivals with three on top give "Show 2 more competitors", four give "Show 1 more
        // competitor". The other text spells out the 3, so it has to change together with
        // topRivals.
        const std::size_t more = rivals.size() - topRivals;
        view.rivalsToggle =
            state.allRivals ? "Show the top 3 competitors only"
                            : "Show " + std::to_string(more) + " more competitor" + (more == 1 ? "" : "s");
    }
    // The failure belongs to the list of this key only; a reload under way shows its progress.
    const bool failed = input.error && !loading;
    if (failed) view.failure = *input.error;
    // Loading and failure are ruled out first, so an empty list here is a finished answer; a list
    // with only the own app counts as empty too.
    if (rivals.empty() && !loading && !failed)
        view.noRivals = "No competitors yet: track keywords in " + view.countryName +
                        " and Lumo finds the apps that beat you there.";
    return view;
}

} // namespace lumo
