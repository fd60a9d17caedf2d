/*
 * Checks that a load begun for one app leaves nothing in the model once another app is selected.
 * One test body runs for each SelectionLoad in the table: `prepare` sets up Alpha, the workers are
 * held, `start` begins the load, Beta is selected and the workers are released. The predicates in
 * `fields` then look at the model. A further load needs a prepare method, a start method and a row
 * in the table.
 */
#include "ScreenshotShipFixture.h"
#include "account/VantorAccount.h"
#include "app/model/AppTextModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "base/UTCDays.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ScopedEnvironment.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

namespace lumo::testing {
namespace selection_change {

using nlohmann::json;

// Every load tied to the selection, started for Alpha ("a") and answered only once the owner has
// moved on to Beta ("b"): whatever Alpha's answer holds must be dropped.
class SelectionChange;

// A field of the model that must hold nothing of Alpha once its load's answer arrived for Beta.
struct LeftEmpty {
    // Printed when the check fails. It may carry a note, as where Beta's own value is expected
    // instead of an empty one.
    const char* field;
    // Returns true when the field is as it should be. For most fields that means empty; for
    // listingError and catalogChecked it means that Beta's value is there.
    std::function<bool(AppModel&)> holdsNothingOfAlpha;
};

// One row of the table. The steps are pointers to members of SelectionChange, which is why that
// class is declared ahead of this struct and defined after it.
struct SelectionLoad {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
    // would show the raw bytes of the struct.
    friend void PrintTo(const SelectionLoad& load, std::ostream* out) { *out << load.name; }
    // Stores what Alpha's load reads and selects Alpha; what is left to start is `start`.
    void (SelectionChange::*prepare)();
    // Called while the workers are held, so it may begin the load but must not wait for its end.
    void (SelectionChange::*start)();
    std::vector<LeftEmpty> fields;
};

class SelectionChange : public ScreenshotShipFixture, public ::testing::WithParamInterface<SelectionLoad> {
public:
    // Closes the model while `service` and `cache` still exist. Members of this class are
    // destroyed right after this body and before the base fixture, so a later close could find
    // them gone.
    ~SelectionChange() override { closeModel(); }

    void alphasListing() {
        connect();
        scriptAlphaListing();
        selectAlpha();
    }
    void alphasBuilds() {
        connect();
        scriptAlphaListing();
        api.document("/v1/builds",
                     {{"data",
                       {FakeAppStoreConnect::resource("builds", "b2",
                                                      {{"version", "42"}, {"processingState", "VALID"}})}}});
        // Names b2 as the attached build, so Alpha's answer holds a value for both fields the test
        // looks at.
        api.document("/v1/appStoreVersions/v1/relationships/build",
                     {{"data", {{"type", "builds"}, {"id", "b2"}}}});
        selectAlpha();
        // Selecting Alpha has already read the builds. Both fields are emptied again, so that
        // anything found in them at the end came from the load under test or from Beta.
        stage().setBuilds({});
        stage().setAttachedBuildID(std::nullopt);
    }
    void alphasPricePlan() {
        // Saves a plan for the same product, "p1", that loadPricePlan() asks for; with another ID
        // the load would find nothing to drop.
        savePlan("a", "p1", R"({"USA":"point-1"})");
        selectAlpha();
    }
    // Releases 2.0 ten days ago and 1.0 sixty days ago with sales around both; the vendor number is
    // stored only once Alpha is shown, so only the started load measures them.
    void alphasImpact() {
        // A copy is changed and saved to the server, so the model has to read its apps again,
        // which reloadApps() does below.
        TrackedApp alpha = *model().portfolio().app("a");
        alpha.storeID = 123;
        server->saveApp(alpha);
        server->setAppSetting("a", "sku", "alpha-sku", schedule.now());
        // Days 1 to 10 sell 30 units of 2.0 and days 11 to 90 sell 20 of 1.0. The rise falls on
        // the release of 2.0, which gives the load something to measure.
        for (int d = 1; d <= 90; ++d)
            server->saveSalesDay(vendor, day(d), {sale(day(d), d <= 10 ? 30 : 20, d <= 10 ? "2.0" : "1.0")});
        server->saveRelease("a", "1.0", schedule.now() - 60 * 86'400.0, "owner", std::nullopt);
        server->saveRelease("a", "2.0", schedule.now() - 10 * 86'400.0, "owner", std::nullopt);
        connect();
        model().reloadApps();
        settle();
        selectAlpha();
        // Proves that selecting Alpha measured nothing yet. Had an impact been there already, the
        // test couldn't tell it from one brought by the late answer.
        ASSERT_FALSE(model().impact().impact());
        server->setSetting("vendorNumber", vendor);
    }
    void alphasVantorVisibility() {
        // 43'200 seconds are twelve hours, so the release lies at noon UTC, well away from either
        // edge of its day.
        server->saveRelease("a", "2.0", UTCDays::parse("2025-03-10").value() + 43'200, "owner", std::nullopt);
        environment["LUMO_VANTOR_URL"] = service.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
        server->setSetting(VantorAccount::syncEnabledKey, "1");
        // The list of changes names "c1", and the detail for that same ID is scripted next; the
        // two must agree for the load to be answered in full.
        service.answerImpact(
            "a", FakeResponse::json(
                     {{"computedAt", "now"},
                      {"changes", json::array({FakeVantorService::impactChange("c1", "listing")})}}));
        service.answerImpactChange("a", "c1", FakeResponse::json(FakeVantorService::impactDetail("c1")));
        model().reloadApps();
        settle();
        selectAlpha();
    }
    void alphasShotPlan() {
        image("1.png");
        connect();
        scriptAlphaListing();
        // Stored before Alpha is selected, so that shipOn() has a folder to plan from.
        server->setAppSetting("a", "screenshotFolder", shots.path().string(), schedule.now());
        selectAlpha();
        shipOn();
    }
    // A String Catalog with one key, and a draft of it in French.
    void alphasCatalog() {
        alphaCatalog = folder.file("Alpha/Localizable.xcstrings");
        std::filesystem::create_directories(std::filesystem::path(alphaCatalog).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the catalog is
        // complete on disk before anything reads it.
        std::ofstream(alphaCatalog, std::ios::binary) << json{
            {"sourceLanguage", "en"},
            {"strings", {{"Text 1", json::object()}}},
            {"version", "1.0"}}.dump();
        server->setAppSetting("a", "stringCatalog", alphaCatalog, schedule.now());
        // The draft belongs to "Text 1", the one key in the catalog above.
        server->saveStringDrafts("a", "fr", {{"fr", "Text 1", "Texte 1", "meaning", "claude"}});
        selectAlpha();
        // Makes sure that Alpha's catalog and draft were really shown. Otherwise the empty fields
        // at the end would prove nothing.
        ASSERT_TRUE(model().appText().catalog());
        ASSERT_FALSE(model().appText().stringDrafts().empty());
    }

    // These wrappers give every load the same signature, without arguments or result, so that one
    // type of member pointer fits them all.
    void loadListing() { model().loadListing(); }
    void loadBuilds() { model().ship().loadBuilds(); }
    void loadPricePlan() { model().pricing().loadPricePlans("p1"); }
    void loadImpact() { model().impact().loadImpact(); }
    void refreshVantorVisibility() { model().impact().refreshVantorVisibility(true); }
    void refreshShotPlan() {
        model().ship().refreshShotPlan();
        // Shows that the load is under way when Beta is selected, and that the cleared flag at the
        // end is a real change.
        ASSERT_TRUE(model().ship().shotPlanLoading());
    }
    void loadCatalog() { model().appText().loadStringCatalog(); }

    void selectAlpha() {
        model().setSelectedAppID("a");
        settle();
    }

    std::string alphaCatalog;

private:
    // Counts back from the schedule's clock, not the machine's, so sales and releases share one
    // time line.
    std::string day(int daysAgo) const { return UTCDays::format(schedule.now() - daysAgo * 86'400.0); }
    static SalesRow sale(const std::string& day, int64_t units, const std::string& version) {
        return {day, "US", "alpha-sku", std::nullopt, "111", "1", units, 0, "USD", version};
    }

    const std::string vendor = "85000000";
    FakeVantorService service;
    // Points the cache folder into the test's own temporary folder for as long as the fixture
    // lives.
    ScopedEnvironment cache{"XDG_CACHE_HOME", folder.file("cache")};
};

// A failed ASSERT inside a prepare or start method ends that method alone; this body goes on with
// the next step.
TEST_P(SelectionChange, AResultForTheAppTheOwnerLeftIsDropped) {
    const SelectionLoad& load = GetParam();
    (this->*load.prepare)();
    // Must come before the start. With free workers Alpha's answer could arrive while Alpha is
    // still selected, and storing it would then be right.
    holdWorkers();
    (this->*load.start)();
    // Beta's own loads queue up behind the held workers too, so the release lets both apps'
    // answers come in.
    model().setSelectedAppID("b");
    release();
    settle();
    for (const LeftEmpty& left : load.fields)
        EXPECT_TRUE(left.holdsNothingOfAlpha(model())) << left.field;
}

// The last argument names each test after its load. GoogleTest wants these names unique and made
// of letters and digits, so a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(
    EveryLoadOfTheSelection, SelectionChange,
    ::testing::Values(
        SelectionLoad{"listing",
                      &SelectionChange::alphasListing,
                      &SelectionChange::loadListing,
                      {{"listing", [](AppModel& m) { return !m.listing(); }},
                       {"listingError (Beta's, whose listing has no answer)",
                        [](AppModel& m) { return bool(m.listingError()); }},
                       {"listingLoading", [](AppModel& m) { return !m.listingLoading(); }}}},
        SelectionLoad{"builds",
                      &SelectionChange::alphasBuilds,
                      &SelectionChange::loadBuilds,
                      {{"builds", [](AppModel& m) { return m.ship().builds().empty(); }},
                       {"attachedBuildID", [](AppModel& m) { return !m.ship().attachedBuildID(); }}}},
        SelectionLoad{"pricePlans",
                      &SelectionChange::alphasPricePlan,
                      &SelectionChange::loadPricePlan,
                      {{"savedPrices", [](AppModel& m) { return m.pricing().savedPrices().empty(); }},
                       {"pricePlans", [](AppModel& m) { return m.pricing().pricePlans().empty(); }}}},
        SelectionLoad{"impact",
                      &SelectionChange::alphasImpact,
                      &SelectionChange::loadImpact,
                      {{"impact", [](AppModel& m) { return !m.impact().impact(); }},
                       {"impactHistory", [](AppModel& m) { return m.impact().impactHistory().empty(); }},
                       {"appImpacts", [](AppModel& m) { return !m.portfolio().appImpacts().contains("a"); }},
                       {"impactLoading", [](AppModel& m) { return !m.impact().impactLoading(); }}}},
        SelectionLoad{
            "visibility",
            &SelectionChange::alphasVantorVisibility,
            &SelectionChange::refreshVantorVisibility,
            {{"vantorVisibility", [](AppModel& m) { return !m.impact().vantorVisibility().contains("a"); }},
             {"visibility", [](AppModel& m) { return !m.impact().visibility(); }},
             {"visibilityVantorNote", [](AppModel& m) { return !m.impact().visibilityVantorNote(); }}}},
        SelectionLoad{"shotPlan",
                      &SelectionChange::alphasShotPlan,
                      &SelectionChange::refreshShotPlan,
                      {{"shotPlan", [](AppModel& m) { return !m.ship().shotPlan(); }},
                       {"shotPlanLoading", [](AppModel& m) { return !m.ship().shotPlanLoading(); }}}},
        SelectionLoad{
            "catalog",
            &SelectionChange::alphasCatalog,
            &SelectionChange::loadCatalog,
            {{"catalog", [](AppModel& m) { return !m.appText().catalog(); }},
             {"catalogChecked (Beta's)", [](AppModel& m) { return m.appText().catalogChecked() == "b"; }},
             {"stringDrafts", [](AppModel& m) { return m.appText().stringDrafts().empty(); }},
             {"catalogLoading", [](AppModel& m) { return !m.appText().catalogLoading(); }}}}),
    [](const ::testing::TestParamInfo<SelectionLoad>& info) { return std::string(info.param.name); });

} // namespace selection_change
} // namespace lumo::testing
