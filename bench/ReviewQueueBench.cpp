// The review queue of one app with 5,000 drafts across 40 languages: 123 app strings drafted in each
// language from a String Catalog, one listing draft and one purchase text draft per language, and
// half the string drafts already reviewed by the asking agent or another. The load average is
// reported with the figure.
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"

#include "support/BenchScratch.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>

namespace review_queue_bench {

namespace fs = std::filesystem;

// Writes a String Catalog and a store full of drafts and reviews to a scratch folder, then times
// one get_review_queue line through the server. QueueFixture does the setup in a fixed order:
// store, app, catalog file and its setting, drafts, then the server and its handshake. The names
// tie the parts together: drafts are written by "writer", and the client introduces itself as
// "reviewer", the name that also stands on half of the saved reviews.
constexpr int queueLanguages = 40;
// 40 languages of 123 strings are 4,920 drafts; with 40 listing and 40 purchase drafts they make
// the 5,000.
constexpr int keysPerLanguage = 123;

std::string catalogText() {
    std::string text = "{\n  \"sourceLanguage\" : \"en\",\n  \"strings\" : {\n";
    // The comma goes before each entry but the first, as JSON allows none after the last. The key
    // names have to match those that fill drafts.
    for (int key = 0; key < keysPerLanguage; ++key)
        text += std::string(key ? ",\n" : "") + "    \"key" + std::to_string(key) +
                "\" : {\n      \"comment\" : \"Shown on screen " + std::to_string(key) +
                "\",\n      \"localizations\" : {\n        \"en\" : {\n          \"stringUnit\" : {\n"
                "            \"state\" : \"translated\",\n            \"value\" : \"Source text number " +
                std::to_string(key) + "\"\n          }\n        }\n      }\n    }";
    return text + "\n  },\n  \"version\" : \"1.0\"\n}\n";
}

class QueueFixture {
public:
    QueueFixture() {
        folder_ = fs::temp_directory_path() / ("lumo-queue-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        store_ = std::make_unique<lumo::LumoStore>((folder_ / "Lumo.sqlite").string());
        lumo::TrackedApp app;
        app.id = "app";
        app.name = "Habit";
        store_->saveApp(app);
        // The temporary stream closes at the end of this statement, so the whole catalog is on
        // disk before its path is stored and anything reads it.
        std::ofstream(folder_ / "Localizable.xcstrings") << catalogText();
        store_->setAppSetting("app", "stringCatalog", (folder_ / "Localizable.xcstrings").string(), 1);
        fill();
        server_ = std::make_unique<lumo::MCPServer>(*store_, lumo::MCPServer::Clients{}, lumo::ServerEnvironment::fixed({}));
        // The name has to equal the one used in fill, or none of the saved reviews would be the
        // asking agent's own.
        server_->handle(R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"reviewer"}}})");
    }
    ~QueueFixture() {
        // The server was built on the store, so it goes first; both have to be gone before the
        // folder is deleted.
        server_.reset();
        store_.reset();
        fs::remove_all(folder_);
    }
    lumo::MCPServer& server() { return *server_; }

private:
    void fill() {
        for (int language = 0; language < queueLanguages; ++language) {
            const std::string code = "l" + std::to_string(language);
            std::vector<lumo::StringDraft> drafts;
            for (int key = 0; key < keysPerLanguage; ++key)
                drafts.push_back({code, "key" + std::to_string(key), "Translated text " + std::to_string(key),
                                  std::nullopt, "writer"});
            store_->saveStringDrafts("app", code, drafts);
            // Groups a language's 62 reviews into one transaction.
            store_->transaction([&] {
                // Takes even keys only. Those divisible by 4 (0, 4, 8) are reviewed by "other" and
                // the rest (2, 6, 10) by "reviewer", which gives 31 each for a language.
                for (int key = 0; key < keysPerLanguage; key += 2)
                    store_->saveReview({"app", lumo::Review::stringSubject(code, "key" + std::to_string(key)),
                                        key % 4 ? "reviewer" : "other", "ok", std::nullopt, std::nullopt, 1});
            });
            lumo::ListingText listing;
            // The listing and purchase drafts use a locale such as "l7-XX", while the string
            // drafts of the same language use the bare "l7".
            listing.locale = code + "-XX";
            listing.name = "Habit";
            listing.description = std::string(600, 'd');
            listing.keywords = "habit, streak, tracker";
            store_->addProposal("app", listing, "why", {}, "writer");
            lumo::PurchaseDraft purchase;
            purchase.appID = "app";
            purchase.purchaseID = "p1";
            purchase.productID = "pro";
            purchase.kind = "SUBSCRIPTION";
            purchase.locale = listing.locale;
            purchase.name = "Pro";
            purchase.createdBy = "writer";
            store_->savePurchaseDraft(purchase);
        }
    }

    fs::path folder_;
    std::unique_ptr<lumo::LumoStore> store_;
    std::unique_ptr<lumo::MCPServer> server_;
};

void BM_ReviewQueue(benchmark::State& state) {
    QueueFixture fixture;
    const std::string line =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_review_queue","arguments":{"app_id":"app"}}})";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto reply = fixture.server().handle(line);
        // handle may give no reply, which counts as 0 bytes. A reply_bytes far below the usual
        // shows that the queue was not really built.
        bytes = reply ? reply->size() : 0;
        benchmark::DoNotOptimize(reply);
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
    // Read once after the loop, so it tells how busy the machine was at the end of the
    // measurement.
    state.counters["load"] = lumo::bench::loadAverage();
}
BENCHMARK(BM_ReviewQueue)->Unit(benchmark::kMillisecond);

} // namespace review_queue_bench
