#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

namespace lumo::testing {

// A store on a fresh file with a clock the test sets, and a second plain connection to the same file
// for writing rows the store's own operations would not write.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        path = temp.file("Lumo.sqlite");
        store = std::make_unique<LumoStore>(path, clock);
        raw = std::make_unique<SQLite>(path);
    }

    void addApp(const std::string& id, const std::string& name = "App",
                std::vector<std::string> countries = {"us"}) {
        store->saveApp({id, name, std::nullopt, std::nullopt, std::nullopt, "en-US", std::nullopt,
                        std::move(countries), clock.now()});
    }

    TrackedKeyword addKeyword(const std::string& app, const std::string& country, const std::string& term) {
        return store->addKeyword(app, country, term, std::nullopt, std::nullopt, std::nullopt, "owner");
    }

    // The value of a one-column query; null when it finds no row.
    SQLite::Value value(const std::string& sql, const SQLite::Values& values = {}) {
        const auto rows = raw->query("SELECT (" + sql + ") AS v", values);
        return rows.front()["v"];
    }

    static KeywordCheck check(double at, std::optional<int64_t> rank, int64_t popularity = 40) {
        return {"", "", at, rank, 120, popularity, 55, {}, std::nullopt};
    }

    TempFolder temp;
    ManualClock clock{1'700'000'000.0};
    std::string path;
    std::unique_ptr<LumoStore> store;
    std::unique_ptr<SQLite> raw;
};

} // namespace lumo::testing
