// A read that meets a damaged store says so, in the one sentence about the damage: shown as
// nothing, the damage would read as an app without rivals, a go-live day of a made-up version or
// an update without sales.
#include "ModelFixture.h"
#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "store/StoreError.h"

#include <QSignalSpy>
#include <functional>

namespace lumo::testing {
namespace {

struct DamagedRead {
    const char* setting;
    // Whether the owner has the app selected before the damage, and what they do then that reads
    // the setting.
    bool selectedBefore;
    std::function<void(AppModel&)> act;
    // What the store holds besides, for the read to be reached.
    std::function<void(LumoStore&, double now)> stage = [](LumoStore&, double) {};
};

void PrintTo(const DamagedRead& read, std::ostream* out) {
    *out << read.setting;
}

class StoreDamageReads : public ModelFixture, public ::testing::WithParamInterface<DamagedRead> {};

TEST_P(StoreDamageReads, LetTheStoresDamageThroughToItsSentence) {
    const DamagedRead& read = GetParam();
    addApp("chess", "Chess Clock");
    addApp("tides", "Tide Tables");
    read.stage(*server, schedule.now());
    AppModel& model = makeModel();
    model.start();
    settle();
    model.setSelectedAppID(read.selectedBefore ? std::optional<std::string>("chess") : std::nullopt);
    settle();
    const std::string damage = StoreError::damaged(folder.file("Lumo.sqlite")).description();
    ASSERT_NE(model.message(), damage) << "the store was damaged before the read";
    QSignalSpy said(&model, &AppModel::storeDamaged);
    damageSetting("chess", read.setting);
    read.act(model);
    settle();
    EXPECT_EQ(model.message(), damage);
    EXPECT_EQ(said.count(), 1);
}

const auto selectChess = [](AppModel& model) { model.setSelectedAppID(std::string("chess")); };

INSTANTIATE_TEST_SUITE_P(
    Reads, StoreDamageReads,
    ::testing::Values(DamagedRead{"rivals", false, selectChess},
                      DamagedRead{"uploadedVersion", true,
                                  [](AppModel& model) { model.portfolio().recordGoLive(1.7e9); }},
                      // The impact of the app's update, measured from its sales reports.
                      DamagedRead{"sku", false, selectChess,
                                  [](LumoStore& store, double now) {
                                      store.setSetting("vendorNumber", "8123");
                                      store.saveRelease("chess", "2.5", now - 20 * 86400, "owner", std::nullopt);
                                  }}),
    [](const ::testing::TestParamInfo<DamagedRead>& info) { return std::string(info.param.setting); });

} // namespace
} // namespace lumo::testing
