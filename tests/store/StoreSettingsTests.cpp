#include <gtest/gtest.h>

#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

using lumo::LumoError;
using lumo::LumoStore;
using lumo::testing::TempFolder;

namespace {

class StoreSettings : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<LumoStore>(temp.file("Lumo.sqlite"));
        lumo::SQLite db(temp.file("Lumo.sqlite"));
        db.run("INSERT INTO apps(id,name,added_at) VALUES('app','App',0)");
    }
    TempFolder temp;
    std::unique_ptr<LumoStore> store;
};

} // namespace

TEST_F(StoreSettings, UpdatedAtChangesOnlyWithTheValue) {
    store->setAppSetting("app", "k", "a", 100);
    store->setAppSetting("app", "k", "a", 200);
    EXPECT_EQ(store->appSettingUpdatedAt("app", "k"), 100.0);
    store->setAppSetting("app", "k", "b", 300);
    store->setAppSetting("app", "k", "a", 400);
    EXPECT_EQ(store->appSetting("app", "k"), "a");
    EXPECT_EQ(store->appSettingUpdatedAt("app", "k"), 400.0);
}

TEST_F(StoreSettings, ARowWithoutAnUpdateTimeKeepsNoneUntilItsValueChanges) {
    lumo::SQLite db(temp.file("Lumo.sqlite"));
    db.run("INSERT INTO app_settings(app_id,key,value) VALUES('app','k','a')");
    EXPECT_EQ(store->appSettingUpdatedAt("app", "k"), std::nullopt);
    store->setAppSetting("app", "k", "a", 100);
    EXPECT_EQ(store->appSettingUpdatedAt("app", "k"), std::nullopt);
    store->setAppSetting("app", "k", "b", 200);
    EXPECT_EQ(store->appSettingUpdatedAt("app", "k"), 200.0);
    db.run("UPDATE app_settings SET value=x'61' WHERE key='k'");
    EXPECT_EQ(store->appSetting("app", "k"), std::nullopt) << "a value that is no text reads as none";
}

TEST_F(StoreSettings, NoValueDeletesAndAnEmptyTextIsAValue) {
    store->setAppSetting("app", "k", "", 1);
    EXPECT_EQ(store->appSetting("app", "k"), "");
    store->setAppSetting("app", "k", std::nullopt, 2);
    EXPECT_EQ(store->appSetting("app", "k"), std::nullopt);
    EXPECT_EQ(store->appSetting("app", "never"), std::nullopt);
    EXPECT_EQ(store->appSettingUpdatedAt("app", "never"), std::nullopt);
}

TEST_F(StoreSettings, AnUnknownAppIsRefusedByTheForeignKey) {
    EXPECT_THROW(store->setAppSetting("nobody", "k", "v", 1), LumoError);
    EXPECT_NO_THROW(store->setAppSetting("nobody", "k", std::nullopt, 1));
}

TEST_F(StoreSettings, GlobalSettingsRoundTrip) {
    EXPECT_EQ(store->setting("vendorNumber"), std::nullopt);
    store->setSetting("vendorNumber", "1");
    store->setSetting("vendorNumber", "2");
    EXPECT_EQ(store->setting("vendorNumber"), "2");
    store->setSetting("vendorNumber", std::nullopt);
    EXPECT_EQ(store->setting("vendorNumber"), std::nullopt);
}

TEST_F(StoreSettings, TransactionsJoinAndRollBackTogether) {
    EXPECT_THROW(store->transaction([&] {
        store->setSetting("a", "1");
        store->transaction([&] { store->setSetting("b", "2"); });
        throw LumoError::badData("stop");
    }),
                 LumoError);
    EXPECT_EQ(store->setting("a"), std::nullopt);
    EXPECT_EQ(store->setting("b"), std::nullopt);
    store->transaction([&] { store->setSetting("a", "1"); });
    EXPECT_EQ(store->setting("a"), "1");
}
