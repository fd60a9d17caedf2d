// The upload plan the ship step and the footer recompute on every draw, for a large app: a listing
// in 40 languages with an approved draft in each, 20 in-app purchases and subscriptions with an
// approved text draft in every language, and a saved price plan for each over 40 territories. The
// model's fields are filled directly; the first figure times assembling the text plan from them.
// The second adds the screenshots: 40 languages x 4 devices x 10 real PNG files, half of the
// groups already showing their files on the loopback App Store Connect, and times what the window
// does from the owner switching shipping on to both plans ready to send.
#include "app/model/AppModel.h"
#include "app/model/ModelStaging.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/Base64.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ManualClock.h"
#include "fakes/TestKeys.h"
#include "platform/InMemorySecretStore.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadPlan.h"
#include "store/LumoStore.h"
#include "support/BenchScratch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QSettings>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <zlib.h>

namespace upload_plan_bench {

constexpr int languageCount = 40;
constexpr int purchaseCount = 20;
const char* const locales[languageCount] = {
    "en-US", "ar-SA", "ca", "cs",    "da",    "de-DE", "el", "en-AU",   "en-CA",   "en-GB",
    "es-ES", "es-MX", "fi", "fr-CA", "fr-FR", "he",    "hi", "hr",      "hu",      "id",
    "it",    "ja",    "ko", "ms",    "nl-NL", "no",    "pl", "pt-BR",   "pt-PT",   "ro",
    "ru",    "sk",    "sv", "th",    "tr",    "uk",    "vi", "zh-Hans", "zh-Hant", "bn-BD"};
const char* const territories[languageCount] = {
    "USA", "SAU", "ESP", "CZE", "DNK", "DEU", "GRC", "AUS", "CAN", "GBR", "MEX", "ARG", "FIN", "BEL",
    "FRA", "ISR", "IND", "HRV", "HUN", "IDN", "ITA", "JPN", "KOR", "MYS", "NLD", "NOR", "POL", "BRA",
    "PRT", "ROU", "RUS", "SVK", "SWE", "THA", "TUR", "UKR", "VNM", "CHN", "TWN", "BGD"};

std::string pointID(const std::string& purchaseID, const std::string& territory, int tier) {
    return lumo::base64URLEncode(
        nlohmann::json{{"s", purchaseID}, {"t", territory}, {"p", std::to_string(tier)}}.dump());
}

lumo::CurrentPrice price(const std::string& purchaseID, const std::string& territory, int tier) {
    return {
        territory, "USD", {pointID(purchaseID, territory, tier), territory, 0.99 + tier, 0.7 + tier}, true};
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
            purchase.texts.push_back(
                {locales[i], "Item", "Unlocks it", "loc-" + std::to_string(p) + "-" + std::to_string(i)});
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
        lumo::SavedPricePlan plan = lumo::SavedPricePlan::make(purchase.productID, chosen, current,
                                                               1'750'000'000, subscription, planned);
        if (subscription) plan.live = current;
        made.plans.emplace(purchase.id, std::move(plan));
        made.context.purchases.push_back(std::move(purchase));
    }
    return made;
}

void settle(lumo::AppModel& model) {
    while (model.workers().inFlight() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

// The model of a window with the large app selected and every field of its text plan filled.
std::unique_ptr<lumo::AppModel> largeAppModel(QSettings& settings, const lumo::bench::ScratchFolder& folder) {
    static int argc = 1;
    static char name[] = "WindowUploadPlanBench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);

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
    settle(*model);

    Fields made = fields();
    lumo::ModelStaging(*model).setListing(listing());
    lumo::ModelStaging(*model).setContext(made.context);
    lumo::ModelStaging(*model).setProposals(made.proposals);
    lumo::ModelStaging(*model).setPurchaseDrafts(made.drafts);
    lumo::ModelStaging(*model).setSavedPrices(made.plans);
    return model;
}

void AssembleTheUploadPlanOfALargeApp(benchmark::State& state) {
    lumo::bench::ScratchFolder folder("lumo-upload-plan-bench");
    QSettings settings(QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat);
    const std::unique_ptr<lumo::AppModel> model = largeAppModel(settings, folder);

    std::optional<lumo::UploadPlan> plan;
    for (auto _ : state) {
        plan = model->ship().uploadPlan(model->pricing().currentPricePlans());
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

constexpr int shotsPerDevice = 10;
struct Canvas {
    const char* device;
    const char* group;
    int width, height;
};
const Canvas canvases[] = {{"iphone", "IPHONE_67", 1290, 2796},
                           {"ipad", "IPAD_129", 2048, 2732},
                           {"iphone-duo-open", "IPHONE_DUO", 2200, 2480},
                           {"watch", "WATCH_ULTRA", 410, 502}};

// A plain screen of the canvas's size as PNG bytes: a real image, a few KiB.
std::string canvasPNG(const Canvas& canvas) {
    QImage image(canvas.width, canvas.height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The canvas with a text chunk after its header, so every shot has content of its own.
std::string taggedPNG(const std::string& png, const std::string& tag) {
    const std::string data = "Comment" + std::string(1, '\0') + tag;
    const std::string body = "tEXt" + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    auto bigEndian = [](uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    constexpr std::size_t afterHeader = 8 + 25; // signature and IHDR chunk
    return png.substr(0, afterHeader) + bigEndian(static_cast<uint32_t>(data.size())) + body +
           bigEndian(static_cast<uint32_t>(crc)) + png.substr(afterHeader);
}

// The loopback App Store Connect with the app's asset library, and the shots on disk: every
// language's groups exist on the version, the first 20 languages' groups already show their files.
struct ShotWorld {
    lumo::testing::TestKey key = lumo::testing::TestKey::generate();
    lumo::testing::FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    lumo::testing::ManualClock clock{1'750'000'000};
    lumo::testing::FakeAssetLibrary library{api,
                                            "9001",
                                            clock,
                                            {{"IPHONE_67", 1290, 2796, 10},
                                             {"IPAD_129", 2048, 2732, 10},
                                             {"IPHONE_DUO", 2200, 2480, 10},
                                             {"WATCH_ULTRA", 410, 502, 10}}};
    std::size_t fileBytes = 0;

    explicit ShotWorld(const std::string& folder) {
        std::vector<std::string> pngs;
        for (const Canvas& canvas : canvases)
            pngs.push_back(canvasPNG(canvas));
        for (int language = 0; language < languageCount; ++language) {
            const std::string locale = locales[language];
            const std::string localization = "vl-" + std::to_string(language);
            library.localization(localization);
            for (std::size_t device = 0; device < std::size(canvases); ++device) {
                const Canvas& canvas = canvases[device];
                const std::filesystem::path dir = std::filesystem::path(folder) / locale / canvas.device;
                std::filesystem::create_directories(dir);
                for (int shot = 1; shot <= shotsPerDevice; ++shot) {
                    const std::string bytes =
                        taggedPNG(pngs[device], locale + "/" + canvas.device + "/" + std::to_string(shot));
                    fileBytes += bytes.size();
                    std::ofstream(dir / ((shot < 10 ? "0" : "") + std::to_string(shot) + ".png"),
                                  std::ios::binary)
                        << bytes;
                    if (language >= languageCount / 2) continue;
                    const std::string image = library.addImage(
                        lumo::libraryImageName(locale + " " + canvas.group + " " + std::to_string(shot),
                                               lumo::contentHash(bytes)),
                        static_cast<int64_t>(bytes.size()), "APPROVED", 0);
                    library.addPlacement(localization, canvas.group, image);
                }
            }
        }
    }
};

// What the ship step needs to show and send: the text plan and the narrowed screenshot plan.
struct ShipPlans {
    std::optional<lumo::UploadPlan> text;
    std::optional<lumo::ScreenshotUploadPlan> shots;
    bool sendsShots = false;
};

// The large app with its 1,600 screenshots on disk, connected to the fake App Store Connect.
struct ShipScene {
    lumo::bench::ScratchFolder folder;
    QSettings settings;
    std::string shots;
    ShotWorld world;
    std::unique_ptr<lumo::AppModel> model;

    explicit ShipScene(const char* name)
        : folder(name), settings(QString::fromStdString(folder.file("settings.ini")), QSettings::IniFormat),
          shots(folder.file("Screenshots")), world(shots), model(largeAppModel(settings, folder)) {
        lumo::ModelStaging(*model).setShotFolders({{"big", shots}});
        lumo::ModelStaging(*model).setAsc(lumo::AppleAccess::localClient(
            lumo::ASCCredentials::make("issuer-1", "KEY1", world.key.pkcs8PEM),
            std::make_shared<lumo::CurlHTTPClient>(), world.clock, world.api.baseURL()));
    }
};

ShipPlans shipPlans(lumo::AppModel& model) {
    return {model.ship().uploadPlan(model.pricing().currentPricePlans()), model.ship().effectiveShotPlan(),
            model.ship().sendsScreenshots()};
}

// From the owner switching shipping on to the text plan and the screenshot plan ready to send: the
// setting written, the screenshot folder read, hashed and reviewed, App Store Connect asked what
// each group shows, and both plans assembled. The first run of a process reviews every new image
// (the review's answers are kept for the process), so it is timed on its own.
void ShipStepPlansOf40Languages20PurchasesAnd1600Shots(benchmark::State& state) {
    ShipScene scene("lumo-ship-plan-bench");
    const std::unique_ptr<lumo::AppModel>& model = scene.model;

    auto plansFromSwitch = [&model] {
        model->ship().setShipScreenshots(false);
        settle(*model);
        const auto started = std::chrono::steady_clock::now();
        model->ship().setShipScreenshots(true);
        settle(*model);
        ShipPlans plans = shipPlans(*model);
        return std::pair{
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
            std::move(plans)};
    };
    const auto [firstMs, first] = plansFromSwitch();
    ShipPlans plans;
    for (auto _ : state) {
        state.PauseTiming();
        model->ship().setShipScreenshots(false);
        settle(*model);
        state.ResumeTiming();
        model->ship().setShipScreenshots(true);
        settle(*model);
        plans = shipPlans(*model);
        benchmark::DoNotOptimize(plans);
    }
    if (!plans.text || !plans.shots || model->ship().shotPlanError()) {
        state.SkipWithError(("no plan: " + model->ship().shotPlanError().value_or("")).c_str());
        return;
    }
    std::size_t unchanged = 0;
    for (const lumo::ScreenshotSetUpload& set : plans.shots->sets)
        unchanged += set.unchanged ? 1 : 0;
    if (plans.shots->sets.size() != 160 || unchanged != 80 || !plans.shots->blockers.empty() ||
        !plans.sendsShots) {
        state.SkipWithError("the screenshot plan is not the expected one");
        return;
    }
    state.counters["first_ms"] = firstMs;
    state.counters["steps"] = double(plans.text->steps.size());
    state.counters["shot_sets"] = double(plans.shots->sets.size());
    state.counters["images_to_send"] = double(plans.shots->imageCount());
    state.counters["MiB_on_disk"] = double(scene.world.fileBytes) / (1024.0 * 1024.0);
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(ShipStepPlansOf40Languages20PurchasesAnd1600Shots)->Unit(benchmark::kMillisecond)->Iterations(10);

// The ship step's draw once both plans exist: the text plan assembled again and the screenshot
// plan narrowed to the languages that go.
void ShipStepDrawWith1600Shots(benchmark::State& state) {
    ShipScene scene("lumo-ship-draw-bench");
    const std::unique_ptr<lumo::AppModel>& model = scene.model;
    model->ship().setShipScreenshots(true);
    settle(*model);
    model->ship().setShotSkipped("de-DE", false);
    settle(*model);
    ShipPlans plans;
    for (auto _ : state) {
        plans = shipPlans(*model);
        benchmark::DoNotOptimize(plans);
    }
    if (!plans.text || !plans.shots) {
        state.SkipWithError("no plan");
        return;
    }
    state.counters["shot_sets"] = double(plans.shots->sets.size());
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(ShipStepDrawWith1600Shots)->Unit(benchmark::kMillisecond);

} // namespace upload_plan_bench
