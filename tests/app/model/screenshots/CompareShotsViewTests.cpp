// The competitor screenshots card's view: who counts as a competitor, which sections show and open,
// the strips' tiles, the competitor toggle and the card's load key.
#include "app/model/screenshots/CompareShotsView.h"
#include "base/LocaleData.h"

#include <gtest/gtest.h>

using namespace lumo;
using Device = CompareShotsView::Device;
using State = CompareShotsView::State;

namespace {

// Builds a store entry with the given number of screenshots per device. A count of zero leaves the
// optional list unset instead of empty, so the tests see a device without screenshots as a missing
// list.
StoreApp compareApp(int64_t id, const std::string& name, int iphoneShots, int ipadShots) {
    StoreApp app;
    app.id = id;
    app.name = name;
    app.ratings = 12345;
    app.rating = 4.56;
    if (iphoneShots > 0) app.screenshots.emplace();
    for (int index = 0; index < iphoneShots; ++index)
        app.screenshots->push_back("https://img.test/" + name + "/phone" + std::to_string(index) + ".png");
    if (ipadShots > 0) app.ipadScreenshots.emplace();
    for (int index = 0; index < ipadShots; ++index)
        app.ipadScreenshots->push_back("https://img.test/" + name + "/pad" + std::to_string(index) + ".png");
    return app;
}

// Alpha (store id 1) tracked in the US, the list loaded for the US.
CompareShotsView::Input compareInput(std::vector<StoreApp> shots, std::optional<int64_t> storeID = 1) {
    CompareShotsView::Input input;
    input.app.id = "a";
    input.app.name = "Alpha";
    input.app.storeID = storeID;
    input.app.countries = {"us"};
    input.homeCountry = "us";
    input.shots = std::move(shots);
    // The key joins the app id and the country the list was read for. The view shows the list only
    // while this matches the country in view, so it must be changed together with the id or the
    // home country above.
    input.shotsKey = "a|us";
    return input;
}

// File names and image numbers start at 1, unlike the addresses in compareApp, which start at 0.
std::vector<ScreenshotGallery::Image> compareFiles(int count) {
    std::vector<ScreenshotGallery::Image> files;
    for (int index = 1; index <= count; ++index)
        files.push_back({"/shots/en-US/iphone/" + std::to_string(index) + ".png", index});
    return files;
}

// Keeps the order of the sections, so comparing the result checks both which sections exist and
// which comes first.
std::vector<Device> compareSectionDevices(const CompareShotsView& view) {
    std::vector<Device> devices;
    for (const auto& section : view.sections)
        devices.push_back(section.device);
    return devices;
}

// Gives null when the view has no section for the device. The pointer leads into the view's own
// list, so the view must outlive it; don't pass a temporary.
const CompareShotsView::Section* compareSection(const CompareShotsView& view, Device device) {
    for (const auto& section : view.sections)
        if (section.device == device) return &section;
    return nullptr;
}

} // namespace

TEST(CompareShotsView, OwnEntryAndCompetitorsFillTheSections) {
    // Entry 1 matches the app's store id and becomes its own strip, which leaves 7 and 8 as the
    // competitors. On iPhone only Rival has screenshots, so 1 of 2; on iPad both have some, so 2
    // of 2, while Alpha has none.
    const auto view =
        CompareShotsView::make(compareInput({compareApp(1, "Alpha", 3, 0), compareApp(7, "Rival", 2, 1),
                                             compareApp(8, "Other", 0, 2)}),
                               {});
    EXPECT_EQ(view.subtitle,
              "What people see in United States. The first three images show in search results: that's where "
              "they decide.");
    EXPECT_TRUE(view.countries.empty()) << "one country: no picker";
    ASSERT_EQ(compareSectionDevices(view), (std::vector<Device>{Device::iPhone, Device::iPad}));

    const auto& phone = view.sections[0];
    EXPECT_TRUE(phone.open);
    EXPECT_EQ(phone.count, "1 of 2 competitors too");
    ASSERT_TRUE(phone.own);
    EXPECT_EQ(phone.own->name, "Alpha");
    // The 4.56 set in compareApp is rounded to one decimal.
    EXPECT_EQ(phone.own->stars, "★ 4.6");
    EXPECT_EQ(phone.own->ratings, LocaleData::groupedInteger(12345) + " ratings");
    // Without a new set there are only the live screenshots, so nothing to switch between.
    EXPECT_EQ(phone.own->setSwitch, CompareShotsView::SetSwitch::none);
    EXPECT_FALSE(phone.own->tiles.front().local);
    ASSERT_EQ(phone.competitors.size(), 1u);
    EXPECT_EQ(phone.competitors[0].name, "Rival");

    const auto& pad = view.sections[1];
    // An untouched card opens one section, here iPhone, where the app has screenshots of its own.
    EXPECT_FALSE(pad.open);
    EXPECT_FALSE(pad.hasOwn);
    EXPECT_FALSE(pad.own);
    EXPECT_EQ(pad.count, "2 of 2 competitors have iPad screenshots · you don't");
    EXPECT_EQ(pad.noOwn, "Alpha has no iPad screenshots here. This is how your competitors show up on iPad.");
    EXPECT_EQ(pad.competitors.size(), 2u);
    // Two competitors fit within the top three, so there is nothing more to offer.
    EXPECT_FALSE(view.rivalsToggle);
    EXPECT_FALSE(view.noRivals);
}

TEST(CompareShotsView, AnAppWithoutStoreIDHasOnlyCompetitorsAndFollowsItsNewSet) {
    // Without a store id nothing marks entry 1 as the app's own, so both entries are competitors.
    // Only entry 1 has iPad screenshots, which gives the 1 of 2 below; the app's own strip is
    // filled from the new set alone.
    auto input = compareInput({compareApp(1, "Alpha", 3, 3), compareApp(7, "Rival", 2, 0)}, std::nullopt);
    input.newSet = compareFiles(2);
    input.newSetDevice = "ipadPro";
    const auto view = CompareShotsView::make(input, {});
    // The new set decides which section opens, and its device "ipadPro" belongs to the iPad
    // section.
    EXPECT_EQ(CompareShotsView::preferredDevice(input, {}), Device::iPad);
    const auto* pad = compareSection(view, Device::iPad);
    ASSERT_TRUE(pad && pad->own);
    EXPECT_TRUE(pad->open);
    // With no live screenshots to compare against, the strip gets a pill instead of the picker
    // that appears when both kinds exist.
    EXPECT_EQ(pad->own->setSwitch, CompareShotsView::SetSwitch::newSetPill);
    EXPECT_TRUE(pad->own->tiles.front().local);
    EXPECT_FALSE(pad->own->ratings) << "no store entry of its own";
    EXPECT_EQ(pad->count, "1 of 2 competitors too") << "the app's own store entry counts as a competitor";
    // The iPhone section still stands, because both competitors have iPhone screenshots.
    const auto* phone = compareSection(view, Device::iPhone);
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->hasOwn);
}

TEST(CompareShotsView, NewSetOrLiveShotsFollowTheSwitch) {
    auto input = compareInput({compareApp(1, "Alpha", 4, 0)});
    // Twelve files go past the ten a strip shows, so files 11 and 12 must drop out.
    input.newSet = compareFiles(12);
    input.newSetDevice = "iphone";
    State state;
    auto own = *CompareShotsView::make(input, state).sections.at(0).own;
    EXPECT_EQ(own.setSwitch, CompareShotsView::SetSwitch::picker);
    ASSERT_EQ(own.tiles.size(), 10u) << "ten of twelve files";
    for (std::size_t index = 0; index < own.tiles.size(); ++index) {
        EXPECT_TRUE(own.tiles[index].local);
        EXPECT_EQ(own.tiles[index].source, "/shots/en-US/iphone/" + std::to_string(index + 1) + ".png");
        // Indexes 0 to 2 carry the badges 1 to 3 and stay bright; from index 3 on there is no
        // badge and the tile is dimmed. These are the three images that the subtitle says show in
        // search results.
        EXPECT_EQ(own.tiles[index].badge, index < 3 ? std::optional<int>(index + 1) : std::nullopt);
        EXPECT_EQ(own.tiles[index].dimmed, index >= 3);
    }
    // A fresh state shows the new set; switched off, the strip falls back to the four live
    // screenshots.
    state.showNew = false;
    own = *CompareShotsView::make(input, state).sections.at(0).own;
    ASSERT_EQ(own.tiles.size(), 4u);
    EXPECT_FALSE(own.tiles[0].local);
}

TEST(CompareShotsView, ASectionWithNothingToShowIsLeftOut) {
    EXPECT_EQ(compareSectionDevices(CompareShotsView::make(
                  compareInput({compareApp(1, "Alpha", 2, 0), compareApp(7, "Rival", 3, 0)}), {})),
              std::vector<Device>{Device::iPhone});
    auto onlyIPad = compareInput({compareApp(1, "Alpha", 0, 2), compareApp(7, "Rival", 0, 2)});
    const auto view = CompareShotsView::make(onlyIPad, {});
    ASSERT_EQ(compareSectionDevices(view), std::vector<Device>{Device::iPad});
    EXPECT_TRUE(view.sections[0].open) << "own screenshots on iPad only open the iPad section first";
}

TEST(CompareShotsView, TheToggleOffersTheCompetitorsBeyondTheTopThree) {
    // The toggle's number is what lies beyond the three shown: 4 - 3 = 1 takes the singular, 5 - 3
    // = 2 the plural. At three or fewer there is no toggle, and with all of them shown it offers
    // the way back.
    const struct {
        int rivals;
        bool all;
        std::optional<std::string> toggle;
        std::size_t shown;
    } cases[] = {
        {0, false, std::nullopt, 0},
        {3, false, std::nullopt, 3},
        {4, false, "Show 1 more competitor", 3},
        {5, false, "Show 2 more competitors", 3},
        {5, true, "Show the top 3 competitors only", 5},
    };
    for (const auto& c : cases) {
        std::vector<StoreApp> shots{compareApp(1, "Alpha", 1, 0)};
        // Ids start at 10 so that no competitor collides with the app's own store id, 1.
        for (int index = 0; index < c.rivals; ++index)
            shots.push_back(compareApp(10 + index, "Rival" + std::to_string(index), 1, 0));
        State state;
        state.allRivals = c.all;
        const auto view = CompareShotsView::make(compareInput(shots), state);
        EXPECT_EQ(view.rivalsToggle, c.toggle) << c.rivals;
        EXPECT_EQ(view.sections.at(0).competitors.size(), c.shown) << c.rivals;
        EXPECT_EQ(view.sections.at(0).count,
                  std::to_string(c.rivals) + " of " + std::to_string(c.rivals) + " competitors too")
            << "counts every competitor, not only those shown, and none as 0 of 0";
    }
}

TEST(CompareShotsView, AHeaderClickMakesTheDefaultOpeningExplicitFirst) {
    // The first click writes the default opening, iPhone, into the set and then flips the clicked
    // device. Clicking iPhone adds and removes it, which leaves nothing; clicking iPad leaves both
    // open.
    const struct {
        Device clicked;
        std::set<std::string> expanded;
    } cases[] = {
        {Device::iPhone, {}},
        {Device::iPad, {"iPhone", "iPad"}},
    };
    for (const auto& c : cases) {
        const State state = CompareShotsView::toggledSection({}, c.clicked, Device::iPhone);
        EXPECT_TRUE(state.touched);
        EXPECT_EQ(state.expanded, c.expanded);
    }
    // The set of open sections is now empty, so it's the touched flag that keeps the view from
    // opening its default section again.
    State closed = CompareShotsView::toggledSection({}, Device::iPhone, Device::iPhone);
    const auto view = CompareShotsView::make(compareInput({compareApp(1, "Alpha", 1, 1)}), closed);
    for (const auto& section : view.sections)
        EXPECT_FALSE(section.open) << "touched: only the owner's choices open sections";
}

TEST(CompareShotsView, ShowsOnlyTheListOfItsOwnCountryAndAsksForIt) {
    auto input = compareInput({compareApp(1, "Alpha", 1, 0), compareApp(7, "Rival", 1, 0)});
    input.app.countries = {"us", "de", "fr"};
    State state;
    // With no country picked the home country counts, and the key "a|us" already matches it.
    EXPECT_FALSE(CompareShotsView::needsLoad(input, state));
    auto view = CompareShotsView::make(input, state);
    // The picker is sorted by the names shown, not by the codes or their stored order: us, de, fr
    // become France, Germany, United States.
    EXPECT_EQ((std::vector<std::string>{view.countries[0].second, view.countries[1].second,
                                        view.countries[2].second}),
              (std::vector<std::string>{"France", "Germany", "United States"}));
    EXPECT_FALSE(view.loadingRow);

    // Picked Germany: the US list is not shown under the German heading, and the card asks again.
    state.country = "de";
    EXPECT_TRUE(CompareShotsView::needsLoad(input, state));
    view = CompareShotsView::make(input, state);
    EXPECT_EQ(view.countryName, "Germany");
    EXPECT_TRUE(view.loadingRow);
    EXPECT_TRUE(view.sections.empty());
    EXPECT_FALSE(view.noRivals) << "still to be read";

    // A load running for another country: wait for it rather than ask twice.
    input.loading = true;
    EXPECT_FALSE(CompareShotsView::needsLoad(input, state));

    // A reload of the card's own key keeps the earlier list in sight.
    state.country.reset();
    view = CompareShotsView::make(input, state);
    // Back on the home country the key matches the list again, so the sections win over the
    // loading row although a load is still running.
    EXPECT_FALSE(view.loadingRow);
    EXPECT_EQ(view.sections.size(), 1u);
}

TEST(CompareShotsView, NoCompetitorsOnceTheLoadEndedEmpty) {
    // The only entry is the app's own, so the list has been read and holds no competitor. That is
    // what separates this text from the loading row.
    const auto view = CompareShotsView::make(compareInput({compareApp(1, "Alpha", 2, 0)}), {});
    EXPECT_EQ(
        view.noRivals,
        "No competitors yet: track keywords in United States and Lumo finds the apps that beat you there.");
    EXPECT_FALSE(view.rivalsToggle);
    EXPECT_EQ(view.sections.size(), 1u) << "the app's own shots still show";
    EXPECT_EQ(view.sections[0].count, "0 of 0 competitors too") << "the count stands even at none";
}

TEST(CompareShotsView, AFailedReadIsShownInsteadOfNoCompetitors) {
    // No entries and an error: without the error this would look like a finished load that found
    // no competitors.
    auto input = compareInput({});
    input.error = "Couldn't read the competitors from the App Store: the service is busy.";
    auto view = CompareShotsView::make(input, {});
    EXPECT_EQ(view.failure, input.error);
    EXPECT_FALSE(view.noRivals);

    input.loading = true; // tried again
    view = CompareShotsView::make(input, {});
    // The running load takes the place of the earlier error, even though the input still carries
    // it.
    EXPECT_FALSE(view.failure);
    EXPECT_TRUE(view.loadingRow);

    input.loading = false;
    State germany;
    germany.country = "de"; // the failure was of the US list
    view = CompareShotsView::make(input, germany);
    // The error belongs to the key it was read for, "a|us", so it must not appear under another
    // country.
    EXPECT_FALSE(view.failure);
}
