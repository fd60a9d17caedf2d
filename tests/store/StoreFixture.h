#pragma once

#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace lumo::testing {

// A store on a fresh file with a manual clock, and a second connection to the same file for
// arranging rows the store's operations never write and for reading rows back unfiltered.
class StoreFixture : public ::testing::Test {
protected:
    StoreFixture()
        : clock(1'700'000'000), store(std::make_unique<LumoStore>(temp.file("Lumo.sqlite"), clock)),
          db(temp.file("Lumo.sqlite")) {}

    void insertApp(const std::string& id, std::optional<int64_t> storeID = std::nullopt,
                   const std::string& primaryLocale = "en-US") {
        db.run("INSERT INTO apps(id,name,store_id,primary_locale,added_at) VALUES(?,?,?,?,0)",
               {id, "App " + id, storeID, primaryLocale});
    }

    // The single value of a one-column query, or null.
    SQLite::Value value(const std::string& sql, const SQLite::Values& values = {}) {
        const auto rows = db.query("SELECT (" + sql + ") AS v", values);
        return rows.front()["v"];
    }

    TempFolder temp;
    ManualClock clock;
    std::unique_ptr<LumoStore> store;
    SQLite db;
};

} // namespace lumo::testing
