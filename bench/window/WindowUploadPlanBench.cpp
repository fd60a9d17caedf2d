// The upload plan the ship step and the footer recompute on every draw, for a large app: a listing
// in 40 languages with an approved draft in each, 20 in-app purchases and subscriptions with an
// approved text draft in every language, and a saved price plan for each over 40 territories. The
// model's fields are filled directly; only assembling the plan from them is timed.
#include "app/model/AppModel.h"
#include "base/Base64.h"
#include "platform/InMemorySecretStore.h"
#include "support/BenchScratch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace upload_plan_bench {

constexpr int languageCount = 40;
constexpr int purchaseCount = 20;
const char* const locales[languageCount] = {
    "en-US", "ar-SA", "ca",    "cs",    "da",    "de-DE", "el",    "en-AU", "en-CA", "en-GB",
    "es-ES", "es-MX", "fi",    "fr-CA", "fr-FR", "he",    "hi",    "hr",    "hu",    "id",
    "it",    "ja",    "ko",    "ms",    "nl-NL", "no",    "pl",    "pt-BR", "pt-PT", "ro",
    "ru",    "sk",    "sv",    "th",    "tr",    "uk",    "vi",    "zh-Hans", "zh-Hant", "bn-BD"};
const char* const territories[languageCount] = {
    "USA", "SAU", "ESP", "CZE", "DNK", "DEU", "GRC", "AUS", "CAN", "GBR", "MEX", "ARG", "FIN", "BEL",
    "FRA", "ISR", "IND", "HRV", "HUN", "IDN", "ITA", "JPN", "KOR", "MYS", "NLD", "NOR", "POL", "BRA",
    "PRT", "ROU", "RUS", "SVK", "SWE", "THA", "TUR", "UKR", "VNM", "CHN", "TWN", "BGD"};

std::string pointID(const std::string& purchaseID, const std::string& territory, int tier) {
    return lumo::base64URLEncode(nlohmann::json{{"s", purchaseID}, {"t", territory}, {"p", std::to_string(tier)}}.dump());
}

lumo::CurrentPrice price(const std::string& purchaseID, const std::string& territory, int tier) {
    return {territory, "USD", {pointID(purchaseID, territory, tier), territory, 0.99 + tier, 0.7 + tier}, true};
}

lumo::ASCListing listing() {
    lumo::ASCListing made;
    made.app = {"9001", "Budget Planner", "com.example.budget", "en-US", std::nullopt};
    made.version = lumo::ASCVersion{"v1", "IOS", "3.0", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
    made.appInfoID = "info1";
    for (int i = 0; i < languageCount; ++i) {
        lumo::ListingText text;
        text.locale = locales[i];
        text.name = "Budget Planner";
        text.subtitle = "Plan money";
        text.keywords = "budget,money,plan";
        text.description = std::string(3000, 'd');
        text.appInfoLocalizationID = "ai-" + std::to_string(i);
        text.versionLocalizationID = "vl-" + std::to_string(i);
        made.languages.push_back(std::move(text));
    }
    return made;
}

struct Fields {
    std::vector<lumo::Proposal> proposals;
    std::vector<lumo::PurchaseDraft> drafts;
    lumo::ASCContext context;
    std::map<std::string, lumo::SavedPricePlan> plans;
};

Fields fields() {
    Fields made;
    for (int i = 0; i < languageCount; ++i) {
        lumo::Proposal proposal;
        proposal.id = i + 1;
        proposal.appID = "big";
        proposal.locale = locales[i];
        proposal.status = "approved";
        proposal.listing.locale = locales[i];
        proposal.listing.subtitle = "Plan money and savings";
        proposal.listing.keywords = "budget,expense,tracker,bills,finance," + std::to_string(i);
        proposal.listing.description = std::string(3500, 'n');
        made.proposals.push_back(std::move(proposal));
    }
    for (int p = 0; p < purchaseCount; ++p) {
        const bool subscription = p % 2 == 1;
        lumo::ASCPurchase purchase;
        purchase.id = "p" + std::to_string(p);
        purchase.productID = "com.example.budget.item" + std::to_string(p);
        purchase.referenceName = "Item " + std::to_string(p);
        purchase.kind = subscription ? "SUBSCRIPTION" : "NON_CONSUMABLE";
        std::map<std::string, std::string> chosen;
        std::map<std::string, double> planned;
        std::vector<lumo::CurrentPrice> current;
        for (int i = 0; i < languageCount; ++i) {
            purchase.texts.push_back({locales[i], "Item", "Unlocks it", "loc-" + std::to_string(p) + "-" + std::to_string(i)});
            lumo::PurchaseDraft draft;
            draft.id = p * languageCount + i + 1;
            draft.appID = "big";
            draft.purchaseID = purchase.id;
            draft.productID = purchase.productID;
            draft.kind = purchase.kind;
            draft.locale = locales[i];
            draft.name = "Item plus";
            draft.description = "Unlocks it all";
            draft.status = "approved";
            made.drafts.push_back(std::move(draft));
            current.push_back(price(purchase.id, territories[i], 10));
            if (i > 0) {
                chosen[territories[i]] = pointID(purchase.id, territories[i], 11);
                planned[territories[i]] = 11.99;
            }
        }
        std::sort(purchase.texts.begin(), purchase.texts.end(),
                  [](const auto& a, const auto& b) { return a.locale < b.locale; });
        lumo::SavedPricePlan plan =
            lumo::SavedPricePlan::make(purchase.productID, chosen, current, 1'750'000'000, subscription, planned);
        if (subscription) plan.live = current;
        made.plans.emplace(purchase.id, std::move(plan));
        made.context.purchases.push_back(std::move(purchase));
    }
    return made;
}

void AssembleTheUploadPlanOfALargeApp(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "WindowUploadPlanBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

    lumo::bench::ScratchFolder folder("lumo-upload-plan-bench");
    QSettings settings(QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat);
    lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
    services.databasePath = folder.file("Lumo.sqlite");
    services.secrets = std::make_shared<lumo::InMemorySecretStore>();
    auto model = std::make_unique<lumo::AppModel>(std::move(services));
    lumo::TrackedApp app;
    app.id = "big";
    app.name = "Budget Planner";
    app.ascID = "9001";
    model->store().saveApp(app);
    model->reloadApps();
    model->setSelectedAppID("big");
    while (model->workers().inFlight() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    Fields made = fields();
    model->setListing(listing());
    model->setContext(made.context);
    model->setProposals(made.proposals);
    model->setPurchaseDrafts(made.drafts);
    model->setSavedPrices(made.plans);

    std::optional<lumo::UploadPlan> plan;
    for (auto _ : state) {
        plan = model->uploadPlan(model->currentPricePlans());
        benchmark::DoNotOptimize(plan);
    }
    if (!plan) {
        state.SkipWithError("no plan");
        return;
    }
    state.counters["steps"] = double(plan->steps.size());
    state.counters["blockers"] = double(plan->blockers.size());
    state.counters["warnings"] = double(plan->warnings.size());
}
BENCHMARK(AssembleTheUploadPlanOfALargeApp)->Unit(benchmark::kMillisecond);

} // namespace upload_plan_bench
