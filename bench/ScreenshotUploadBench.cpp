// The screenshot upload against the loopback App Store Connect: one processing poll of an asset
// library holding 20,000 images, and the upload plan of 40 languages x 4 canvases x 10 shots
// (32 KiB each) against a listing that already shows half of them. Each reports the requests it
// made, the client's own CPU time (the fake answers on other threads) and the load average.
#include "asc/ASCCredentials.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeAssetLibrary.h"
#include "fakes/ImageFixtures.h"
#include "fakes/ManualClock.h"
#include "fakes/TestKeys.h"
#include "publish/AssetSpecs.h"
#include "publish/ScreenshotUploadPlan.h"
#include "publish/ScreenshotUploadResult.h"
#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

namespace screenshot_upload_bench {

using namespace lumo;
using testing::FakeAppStoreConnect;
using testing::FakeAssetLibrary;

// The fake API, an asset library of app "app1" and a client of both.
struct Connection {
    // Members are initialized in the order they are declared, and each one below uses earlier
    // ones: the API takes this key's public half, the sleeper the clock's address, the library the
    // API and the clock, and the client all but the sleeper and library. Moving a member above one
    // it uses would hand it an object that isn't built yet.
    testing::TestKey key = testing::TestKey::generate();
    FakeAppStoreConnect api{{key.publicPEM, "KEY1", "issuer-1"}};
    testing::ManualClock clock;
    testing::RecordingSleeper sleeper{&clock};
    FakeAssetLibrary library{api,
                             "app1",
                             clock,
                             {{"IPHONE_67", 1290, 2796, 10},
                              {"IPAD_129", 2048, 2732, 10},
                              {"IPHONE_DUO", 2200, 2480, 10},
                              {"WATCH_ULTRA", 410, 502, 10}}};
    std::shared_ptr<AppStoreConnect> client =
        AppleAccess::localClient(ASCCredentials::make("issuer-1", "KEY1", key.pkcs8PEM),
                                 std::make_shared<CurlHTTPClient>(), clock, api.baseURL());
};

// Each iteration builds a new connection and fills its library with the timer stopped, then times
// a single wait for one set of ten images.
void ProcessingPollOf20kImageLibrary(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Connection connection;
        connection.library.localization("vl-en");
        std::vector<std::string> images;
        for (int index = 0; index < 20'000; ++index)
            images.push_back(
                connection.library.addImage("Lumo x " + std::to_string(index), 1, "APPROVED", 0));
        // The set's ten images are the library's last, so the whole list is read.
        ScreenshotSetUpload set{"en-US", "IPHONE_67", "vl-en", {}, {}, {}, 10, false};
        // The IDs at indexes 19,990 to 19,999, in the order they were added.
        std::vector<std::string> tail(images.end() - 10, images.end());
        state.ResumeTiming();
        const ScreenshotUploadResult result =
            connection.client->waitForProcessing({ProcessingScreenshotSet::started(set, tail)}, "app1",
                                                 {std::nullopt, 5.0, 300.0, &connection.sleeper});
        state.PauseTiming();
        // One set went in, so exactly one must come out as done. The break is needed because a
        // range-based benchmark loop doesn't end by itself after SkipWithError.
        if (result.done.size() != 1) {
            state.SkipWithError("the set was not placed");
            break;
        }
        // The connection is new in this iteration, so no earlier iteration's requests are in the
        // count.
        state.counters["requests"] = static_cast<double>(connection.api.requests().size());
        state.ResumeTiming();
    }
    state.counters["load"] = bench::loadAverage();
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// repeat the far larger untimed setup as often.
BENCHMARK(ProcessingPollOf20kImageLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

// 40 languages x 4 canvases x 10 shots; the first 20 languages' groups already show their files.
void PlanOf40x4x10HalfAlreadyThere(benchmark::State& state) {
    Connection connection;
    bench::ScratchFolder folder("lumo-shot-plan");
    // The device names the folder on disk and the group names the placement in the library. Groups
    // and sizes match those the connection gave its library.
    const struct {
        const char* device;
        const char* group;
        uint32_t width, height;
    } canvases[] = {{"iphone", "IPHONE_67", 1290, 2796},
                    {"ipad", "IPAD_129", 2048, 2732},
                    {"iphone-duo-open", "IPHONE_DUO", 2200, 2480},
                    {"watch", "WATCH_ULTRA", 410, 502}};
    ASCListing listing;
    listing.app = {"app1", "Clock", "com.example.clock", "en-US", std::nullopt};
    listing.version = ASCVersion{"v1", "IOS", "2.0", "PREPARE_FOR_SUBMISSION", std::nullopt, std::nullopt};
    std::vector<std::string> locales;
    const std::string filler(32 * 1024, 'x');
    for (int language = 0; language < 40; ++language) {
        // Starting at 100 keeps all names equally long: "l100" to "l139".
        const std::string locale = "l" + std::to_string(100 + language);
        locales.push_back(locale);
        ListingText text;
        text.locale = locale;
        text.versionLocalizationID = "vl-" + locale;
        listing.languages.push_back(text);
        connection.library.localization(*text.versionLocalizationID);
        for (const auto& canvas : canvases) {
            const std::filesystem::path dir = std::filesystem::path(folder.path()) / locale / canvas.device;
            std::filesystem::create_directories(dir);
            for (int shot = 1; shot <= 10; ++shot) {
                const std::string path = (dir / ((shot < 10 ? "0" : "") + std::to_string(shot) + ".png")).string();
                testing::writePNGHeader(path, canvas.width, canvas.height);
                // Appending keeps the header just written. The path makes each file's bytes, and
                // so its hash, differ from the others. The temporary stream closes at the end of
                // this statement, so the read below sees the whole file.
                std::ofstream(path, std::ios::binary | std::ios::app) << path << filler;
                // Languages 0 to 19 go on to be placed: 20 x 4 x 10 = 800 of the 1,600 images.
                if (language >= 20) continue;
                std::ifstream in(path, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
                // The name is built from the hash of the complete file, header included, so
                // changing how the files are written changes the names too.
                const std::string image = connection.library.addImage(
                    libraryImageName(locale + " " + canvas.group + " " + std::to_string(shot),
                                     contentHash(bytes)),
                    static_cast<int64_t>(bytes.size()), "APPROVED", 0);
                connection.library.addPlacement(*text.versionLocalizationID, canvas.group, image);
            }
        }
    }
    std::vector<std::string> devices;
    for (const auto& canvas : canvases)
        devices.push_back(canvas.device);
    for (auto _ : state) {
        // All iterations share one connection, so the requests made so far are subtracted to leave
        // this plan's own.
        const std::size_t before = connection.api.requests().size();
        const ScreenshotUploadPlan plan =
            connection.client->screenshotPlan(folder.path(), listing, locales, devices, {});
        state.PauseTiming();
        std::size_t unchanged = 0;
        for (const ScreenshotSetUpload& set : plan.sets)
            unchanged += set.unchanged ? 1 : 0;
        // 40 languages x 4 canvases make 160 sets, and the 20 languages already placed make 80
        // unchanged ones. Any other result means the benchmark timed different work.
        if (plan.sets.size() != 160 || unchanged != 80 || !plan.blockers.empty()) {
            state.SkipWithError("the plan is not the expected one");
            break;
        }
        // Assigned anew in each iteration, so the last plan's figures are the ones reported.
        state.counters["requests"] = static_cast<double>(connection.api.requests().size() - before);
        state.counters["images"] = static_cast<double>(plan.imageCount());
        state.ResumeTiming();
    }
    state.counters["load"] = bench::loadAverage();
}
BENCHMARK(PlanOf40x4x10HalfAlreadyThere)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace screenshot_upload_bench
