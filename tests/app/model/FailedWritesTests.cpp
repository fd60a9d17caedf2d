// The owner's choices that the store can't keep: every one is told, as a sentence with the store's
// reason, never dropped in silence.
#include "ModelFixture.h"

#include <functional>
#include <nlohmann/json.hpp>

namespace lumo::testing {
namespace {

// Alpha ("a", main locale en-US) selected; `breakWrites` makes every write to a table fail.
class FailedWrites : public ModelFixture {
protected:
    FailedWrites() {
        addApp("a", "Alpha", {"us", "de"});
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    ~FailedWrites() override { closeModel(); }

    void breakWrites(const std::string& table) {
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            exec("CREATE TRIGGER broken_" + table + "_" + when + " BEFORE " + when + " ON " + table +
                 " BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    }
    void mendWrites(const std::string& table) {
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            exec("DROP TRIGGER broken_" + table + "_" + when);
    }
};

TEST_F(FailedWrites, EveryChoiceTheStoreCantKeepIsToldWithItsReason) {
    Proposal draft = server->addProposal("a", ListingText::fromJSON({{"locale", "en-US"}, {"name", "Alpha Budget"}}),
                                         "why", {{"budget", std::nullopt, std::nullopt, std::nullopt}}, "claude");
    const struct {
        const char* table;
        std::function<void()> choose;
        std::string told;
    } cases[] = {
        {"app_settings",
         [&] { model().appText().setStringCatalog(folder.file("Alpha/Localizable.xcstrings")); },
         "Couldn't save " + folder.file("Alpha/Localizable.xcstrings") +
             " as the app's text; choose it again."},
        {"settings", [&] { model().saveVendorNumber("8123"); }, "Couldn't save the vendor number."},
        {"app_settings", [&] { model().ship().setShipScreenshots(true); },
         "Couldn't save whether screenshots go with the upload."},
        {"app_settings", [&] { model().ship().setShotSkipped("de-DE", false); },
         "Couldn't save whether de-DE's screenshots go with the upload."},
        {"app_settings", [&] { model().portfolio().snoozeQuestion(); }, "Couldn't put the question off."},
        {"releases", [&] { model().portfolio().recordGoLive(schedule.now()); },
         "Couldn't save the go-live day of "},
        {"keywords", [&] { model().decideProposal(draft, true); },
         "The draft is approved, but Lumo couldn't start tracking budget."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        model().setMessage(std::nullopt);
        breakWrites(c.table);
        c.choose();
        settle();
        mendWrites(c.table);
        if (!model().message()) {
            ADD_FAILURE() << "nothing told";
            continue;
        }
        EXPECT_TRUE(model().message()->starts_with(c.told)) << *model().message();
        EXPECT_NE(model().message()->find("disk trouble"), std::string::npos) << *model().message();
    }
    EXPECT_FALSE(server->appSetting("a", "stringCatalog"));
    EXPECT_FALSE(server->setting("vendorNumber"));
}

} // namespace
} // namespace lumo::testing
