// The ship and pricing steps of a heavy user: 30 products priced in 175 territories, a listing in
// 40 languages with an approved draft in each, and a saved plan per product over every territory
// (about 5,200 price requests). The ship step's figures time the screen showing the model's kept
// plan after a change of the model and count plan work done by repaints; the pricing figures time
// building and sorting one product's 175 price rows and the overview's figures.
#include "BenchApplication.h"
#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelStaging.h"
#include "app/model/ShipModel.h"
#include "app/model/pricing/PriceMoves.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/pricing/PriceTable.h"
#include "app/ui/ship/ShipScreen.h"
#include "app/ui/table/SortableTable.h"
#include "app/ui/table/TableSortProxy.h"
#include "base/Base64.h"
#include "base/LocaleData.h"
#include "platform/InMemorySecretStore.h"
#include "pricing/PriceSuggestion.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"
#include "support/BenchScratch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>

namespace ship_pricing_bench {

using Clock = std::chrono::steady_clock;

// With 175 territories a product, fill() plans 30 x 175 = 5,250 prices.
constexpr int productCount = 30;
constexpr size_t territoryCount = 175;
// fill() makes one listing language and one proposal per code, in this order. The last code,
// bn-BD, therefore owns the proposal that the model-change benchmark reaches through
// proposals.back().
const char* const shipLocales[] = {
    "en-US", "ar-SA", "ca", "cs",    "da",    "de-DE", "el", "en-AU",   "en-CA",   "en-GB",
    "es-ES", "es-MX", "fi", "fr-CA", "fr-FR", "he",    "hi", "hr",      "hu",      "id",
    "it",    "ja",    "ko", "ms",    "nl-NL", "no",    "pl", "pt-BR",   "pt-PT",   "ro",
    "ru",    "sk",    "sv", "th",    "tr",    "uk",    "vi", "zh-Hans", "zh-Hant", "bn-BD"};

// Keeps the catalogue's order, skips a storefront whose region has no three-letter code, and
// passes over the rest once 175 are held. A smaller catalogue gives a shorter list, so 175 is an
// upper limit.
std::vector<std::string> territories() {
    std::vector<std::string> codes;
    for (const auto& storefront : lumo::Catalog::storefronts())
        if (const auto alpha3 = lumo::LocaleData::alpha3Region(storefront.region);
            alpha3 && codes.size() < territoryCount)
            codes.push_back(*alpha3);
    return codes;
}

// The id depends on nothing but its three inputs, so the same purchase, territory and tier give
// equal ids wherever they are made. That lets a current and a suggested price on one tier carry
// the same id.
std::string benchPointID(const std::string& purchase, const std::string& territory, int tier) {
    return lumo::base64URLEncode(
        nlohmann::json{{"s", purchase}, {"t", territory}, {"p", std::to_string(tier)}}.dump());
}

// Deterministic rows: each field cycles with its own period over the row number, so the rows mix
// currencies, levels, rises and drops without any random input.
std::vector<lumo::PriceSuggestion> suggestions(const std::string& purchase) {
    std::vector<lumo::PriceSuggestion> rows;
    int i = 0;
    for (const auto& territory : territories()) {
        lumo::PriceSuggestion row;
        row.territory = territory;
        row.currency = i % 3 == 0 ? "EUR" : "USD";
        row.level = 0.2 + (i % 13) * 0.1;
        // Tier n costs n - 0.01. Row 0 goes from tier 10 to 6 (9.99 to 5.99), row 8 from 11 to 14
        // (10.99 to 13.99), and row 49 has tier 10 on both sides, so its price does not change.
        const int now = 10 + i % 7, suggested = 6 + i % 9;
        row.current = lumo::CurrentPrice{territory,
                                         row.currency,
                                         {benchPointID(purchase, territory, now), territory, now - 0.01, 0},
                                         i % 11 == 0};
        row.suggested =
            lumo::PricePoint{benchPointID(purchase, territory, suggested), territory, suggested - 0.01, 0};
        rows.push_back(std::move(row));
        ++i;
    }
    return rows;
}

// Events run at least once before the workers are checked, so work that a queued event starts is
// counted. The last pass handles what finished jobs may have left in the queue; jobs begun in that
// pass are not waited for.
void settleModel(lumo::AppModel& model) {
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (model.workers().inFlight() > 0);
    QCoreApplication::processEvents();
}

// Member order matters: the settings file lies in the scratch folder, so folder comes first, and
// the model is declared after both so that it would be destroyed before them.
struct HeavyShip {
    lumo::bench::ScratchFolder folder{"lumo-ship-pricing-bench"};
    QSettings settings{QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;
    lumo::TrackedApp app;

    HeavyShip() {
        lumo::bench::ensureApplication();
        lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
        // The database path and the secret store are replaced before the model takes the services,
        // which keeps the benchmark on its scratch folder and in-memory secrets.
        services.databasePath = folder.file("Lumo.sqlite");
        services.secrets = std::make_shared<lumo::InMemorySecretStore>();
        model = std::make_unique<lumo::AppModel>(std::move(services));
        app.id = "big";
        app.name = "Budget Planner";
        app.ascID = "9001";
        app.primaryLocale = "en-US";
        model->store().saveApp(app);
        model->reloadApps();
        model->setSelectedAppID("big");
        // Lets the load begun by the selection finish before fill(), so that late results do not
        // land on top of the staged data.
        settleModel(*model);
        fill();
        settleModel(*model);
    }

    void fill() {
        lumo::ASCListing listing;
        listing.app = {"9001", "Budget Planner", "com.example.budget", "en-US", std::nullopt};
        listing.version =
            lumo::ASCVersion{"v1", "IOS", "3.0", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
        listing.appInfoID = "info1";
        std::vector<lumo::Proposal> proposals;
        int index = 0;
        for (const char* locale : shipLocales) {
            lumo::ListingText text;
            text.locale = locale;
            text.name = "Budget Planner";
            text.subtitle = "Plan money";
            text.appInfoLocalizationID = "ai-" + std::to_string(index);
            text.versionLocalizationID = "vl-" + std::to_string(index);
            listing.languages.push_back(text);
            lumo::Proposal proposal;
            // The index goes up here, after the localization ids used it: the first language has
            // ai-0, vl-0 and proposal 1, the last ai-39, vl-39 and proposal 40.
            proposal.id = ++index;
            proposal.appID = "big";
            proposal.locale = locale;
            proposal.status = "approved";
            proposal.listing.locale = locale;
            // Differs from the listing's "Plan money", so each proposal holds a real change to its
            // language.
            proposal.listing.subtitle = "Plan money and savings";
            proposals.push_back(std::move(proposal));
        }
        lumo::ASCContext context;
        std::map<std::string, lumo::SavedPricePlan> plans;
        const auto codes = territories();
        for (int p = 0; p < productCount; ++p) {
            lumo::ASCPurchase purchase;
            purchase.id = "p" + std::to_string(p);
            purchase.productID = "com.example.budget.pro" + std::to_string(p);
            purchase.referenceName = "Pro " + std::to_string(p);
            purchase.kind = "SUBSCRIPTION";
            std::map<std::string, std::string> chosen;
            std::map<std::string, double> planned;
            std::vector<lumo::CurrentPrice> current;
            for (const auto& territory : codes) {
                // The current price is tier 10 at 9.99 and the chosen one tier 11 at 10.99, so no
                // territory's plan matches its present price.
                current.push_back(
                    {territory, "USD", {benchPointID(purchase.id, territory, 10), territory, 9.99, 7}, true});
                chosen[territory] = benchPointID(purchase.id, territory, 11);
                planned[territory] = 10.99;
            }
            auto plan =
                lumo::SavedPricePlan::make(purchase.productID, chosen, current, 1'750'000'000, true, planned);
            plan.live = current;
            // Plans are keyed by the purchase id ("p0"), although the plan itself is made with the
            // product id. This must come before the purchase is moved into the context, because
            // the move may empty its id.
            plans.emplace(purchase.id, std::move(plan));
            context.purchases.push_back(std::move(purchase));
        }
        lumo::ModelStaging(*model).setListing(std::move(listing));
        lumo::ModelStaging(*model).setContext(std::move(context));
        lumo::ModelStaging(*model).setProposals(std::move(proposals));
        lumo::ModelStaging(*model).setSavedPrices(std::move(plans));
    }
};

// Built on first use and shared by both ship benchmarks, so changes made by one are seen by the
// other. It is never deleted, so the model is not torn down at exit.
HeavyShip& heavyShip() {
    static HeavyShip* ship = new HeavyShip;
    return *ship;
}

// From a change of the model to the ship step showing the plan worked out for it: the screen's
// own work on the GUI thread, the plan itself being worked out on the workers apart.
void ShipStepShowsTheKeptPlanAfterAModelChange(benchmark::State& state) {
    HeavyShip& ship = heavyShip();
    auto screen = std::make_unique<lumo::ShipScreen>(*ship.model, ship.app);
    screen->resize(1200, 900);
    screen->show();
    settleModel(*ship.model);
    // Read after settling, while all 40 proposals are approved. If there is no plan or no text
    // part, the count is 0 rather than a null access.
    const auto steps = ship.model->ship().uploadPlans() && ship.model->ship().uploadPlans()->text
                           ? ship.model->ship().uploadPlans()->text->steps.size()
                           : 0;
    bool approved = true;
    for (auto _ : state) {
        // Move the last draft back and forth: the plan changes each time.
        auto proposals = ship.model->keywords().proposals();
        // The first pass writes "draft", the second "approved", and so on, so ten passes end on
        // "approved" as fill() left it. An odd number would leave a draft, and the first pass of
        // another run would then change nothing.
        proposals.back().status = (approved = !approved) ? "approved" : "draft";
        lumo::ModelStaging(*ship.model).setProposals(std::move(proposals));
        // Sleeps until an event arrives, so a finishing job has to wake the GUI thread. The clock
        // starts after this loop, which leaves the workers' time out of the figure.
        while (ship.model->workers().inFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const Clock::time_point start = Clock::now();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The difference between the two readings is 0 when repainting reuses the kept plan.
    const uint64_t runs = ship.model->derivedRuns();
    for (int i = 0; i < 20; ++i)
        screen->repaint();
    state.counters["plan_steps"] = double(steps);
    state.counters["plans_worked_out_by_20_repaints"] = double(ship.model->derivedRuns() - runs);
}
BENCHMARK(ShipStepShowsTheKeptPlanAfterAModelChange)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Opening the ship step on the heavy app: the screen built over the kept plan.
void BuildTheShipStep(benchmark::State& state) {
    HeavyShip& ship = heavyShip();
    for (auto _ : state) {
        // The screen is never shown, so no painting is timed, but its destruction at the end of
        // each pass is.
        auto screen = std::make_unique<lumo::ShipScreen>(*ship.model, ship.app);
        benchmark::DoNotOptimize(screen.get());
    }
}
BENCHMARK(BuildTheShipStep)->Unit(benchmark::kMillisecond)->Iterations(10);

// One product's 175 rows made and put in the remembered order (largest change first).
void BuildAndSort175PriceRows(benchmark::State& state) {
    lumo::bench::ensureApplication();
    const auto rows = suggestions("p0");
    // One table serves all passes, so its construction is not timed and later passes replace rows
    // already there.
    lumo::PriceTable table;
    for (auto _ : state) {
        table.setSuggestions(rows);
        benchmark::DoNotOptimize(table.shownTerritories());
    }
    // Reports the real row count, which is below 175 if the catalogue yields fewer territories.
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BuildAndSort175PriceRows)->Unit(benchmark::kMillisecond);

// The owner clicking another column's header: the same rows in a new order.
void Resort175PriceRows(benchmark::State& state) {
    lumo::bench::ensureApplication();
    lumo::PriceTable table;
    table.setSuggestions(suggestions("p0"));
    // Keeps rows without a price change, such as row 49, in the sort.
    table.setChangesOnly(false);
    const std::vector<lumo::TableSort> sorts{
        {"country", true}, {"now", false}, {"level", true}, {"change", false}};
    size_t next = 0;
    for (auto _ : state) {
        // Cycles through the four orders, the fifth pass returning to "country". Neighbouring
        // entries name different columns, so no pass asks for the order already set.
        table.table().proxy().setTableSort(sorts[next++ % sorts.size()]);
        benchmark::DoNotOptimize(table.table().proxy().rowCount());
    }
}
BENCHMARK(Resort175PriceRows)->Unit(benchmark::kMillisecond);

// The overview's tiles, buckets and biggest moves for 175 rows.
void PriceOverviewFiguresOf175Rows(benchmark::State& state) {
    // The rows are made once, outside the timing; the list from buckets() is fetched anew in each
    // pass and is part of it.
    const auto rows = suggestions("p0");
    for (auto _ : state) {
        auto figures = lumo::PriceMoves::figures(rows);
        auto buckets = lumo::PriceMoves::bucketCounts(rows, lumo::PriceMoves::buckets());
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(buckets);
    }
}
BENCHMARK(PriceOverviewFiguresOf175Rows)->Unit(benchmark::kMicrosecond);

} // namespace ship_pricing_bench
