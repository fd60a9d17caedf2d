// The price plan of one app: 20 in-app purchases priced in 175 territories, each planned over the
// base territory's 800 price points and the levels of every country, turned into suggestion rows
// from the equalizations of the planned tiers, saved as a plan and applied as a price schedule.
// App Store Connect's answers are already read: this is the work done in process.
#include "base/Base64.h"
#include "pricing/PriceSuggestion.h"
#include "pricing/PricingPlanner.h"
#include "pricing/SavedPricePlan.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

namespace price_plan_bench {

constexpr int territoryCount = 175;
constexpr int purchaseCount = 20;
constexpr int tierCount = 800;

std::string territoryCode(int index) {
    return index == 0 ? "USA"
                      : std::string{static_cast<char>('A' + index / 26 % 26), static_cast<char>('A' + index % 26), 'X'};
}

std::string pointID(const std::string& territory, int tier) {
    return lumo::base64URLEncode(nlohmann::json{{"s", "6450000000"}, {"t", territory}, {"p", std::to_string(10000 + tier)}}.dump());
}

// Tier prices as App Store Connect lists them: from 0.29 up, denser at the low end.
double tierPrice(int tier) {
    const double raw = tier < 200 ? 0.29 + tier * 0.5 : 100 + (tier - 200) * 5.0;
    return std::round(raw * 100) / 100;
}

struct Purchase {
    std::vector<lumo::CurrentPrice> current;
    std::vector<lumo::PricePoint> basePoints;
    std::map<std::string, std::map<std::string, lumo::PricePoint>> equalizations; // by planned tier id
};

struct App {
    lumo::PricingPlanner::Levels levels;
    std::vector<Purchase> purchases;
};

App makeApp() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> level(0.15, 1.4);
    App app;
    for (int t = 0; t < territoryCount; ++t) {
        const double ppp = level(random);
        app.levels.emplace(territoryCode(t), lumo::PriceLevel{territoryCode(t), t == 0 ? 1 : ppp, 1, "2023"});
    }
    for (int p = 0; p < purchaseCount; ++p) {
        Purchase purchase;
        for (int tier = 0; tier < tierCount; ++tier)
            purchase.basePoints.push_back({pointID("USA", tier), "USA", tierPrice(tier), tierPrice(tier) * 0.7});
        const int baseTier = 10 + p * 3;
        for (int t = 0; t < territoryCount; ++t) {
            const std::string code = territoryCode(t);
            const int tier = t == 0 || t % 9 != 0 ? baseTier : baseTier + 1; // a few manual prices
            purchase.current.push_back({code, t == 0 ? "USD" : "EUR", {pointID(code, tier), code, tierPrice(tier) * 1.1, 0},
                                        t == 0 || t % 9 == 0});
        }
        // Only the planned tiers are read from App Store Connect.
        for (const auto& [territory, point] :
             lumo::PricingPlanner::plan(purchase.current, "USA", app.levels, purchase.basePoints)) {
            auto& local = purchase.equalizations[point.id];
            for (int t = 1; t < territoryCount; ++t) {
                const std::string code = territoryCode(t);
                local.emplace(code, lumo::PricePoint{pointID(code, 0), code, point.customerPrice * 1.1, 0});
            }
        }
        app.purchases.push_back(std::move(purchase));
    }
    return app;
}

std::size_t planApp(const App& app) {
    std::size_t bytes = 0;
    for (const Purchase& purchase : app.purchases) {
        const auto plan = lumo::PricingPlanner::plan(purchase.current, "USA", app.levels, purchase.basePoints);
        const auto rows = lumo::PriceSuggestion::rows(purchase.current, "USA", app.levels, plan, purchase.equalizations);
        std::map<std::string, std::string> chosen;
        for (const lumo::PriceSuggestion& row : rows)
            if (row.suggested && row.territory != "USA" && row.current && !row.current->manual)
                chosen.emplace(row.territory, row.suggested->id);
        const auto saved = lumo::SavedPricePlan::make("gold", chosen, purchase.current, 1'700'000'000, false, std::nullopt);
        const lumo::UploadPlan upload = saved.apply("iap");
        bytes += upload.steps.empty() ? 0 : upload.steps.front().body.size();
    }
    return bytes;
}

void PricePlanOfAnApp(benchmark::State& state) {
    const App app = makeApp();
    std::size_t bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = planApp(app));
    state.counters["bodyBytes"] = static_cast<double>(bytes);
}
BENCHMARK(PricePlanOfAnApp)->Unit(benchmark::kMillisecond);

} // namespace price_plan_bench
