// In-process cost of answering one MCP line: ping, the whole catalog, a prompt, and a tool call
// with its activity row.
#include "mcp/MCPServer.h"
#include "store/LumoStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>

namespace mcp_server_bench {

// Keeps a server over a fresh scratch store and times how long handle takes for one fixed line.
// Each benchmark hands its line to answer, which builds the fixture first, so creating the
// database and the handshake stay out of the figure. The server is built on the store and the
// store lives in the folder, so they are torn down in that order.
class ServerFixture {
public:
    ServerFixture() {
        folder_ =
            std::filesystem::temp_directory_path() / ("lumo-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<lumo::LumoStore>((folder_ / "Lumo.sqlite").string());
        server_ = std::make_unique<lumo::MCPServer>(*store_, lumo::MCPServer::Clients{},
                                                    lumo::ServerEnvironment::fixed({}));
        // The handshake runs once, before any timed line, and gives the client the name bench.
        server_->handle(R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"bench"}}})");
    }
    ~ServerFixture() {
        // Explicit resets are needed because the members would otherwise outlive remove_all, which
        // runs in this body.
        server_.reset();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    lumo::MCPServer& server() { return *server_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<lumo::LumoStore> store_;
    std::unique_ptr<lumo::MCPServer> server_;
};

void answer(benchmark::State& state, const std::string& line) {
    ServerFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.server().handle(line));
}

void Ping(benchmark::State& state) {
    answer(state, R"({"id":1,"method":"ping"})");
}
void ToolsList(benchmark::State& state) {
    answer(state, R"({"id":1,"method":"tools/list"})");
}
void PromptGet(benchmark::State& state) {
    answer(state,
           R"({"id":1,"method":"prompts/get","params":{"name":"lumo-languages","arguments":{"app":"a"}}})");
}
void ToolCallWithActivityRow(benchmark::State& state) {
    // The fixture saves no app, so the app_id names one that the store does not hold.
    answer(
        state,
        R"({"id":1,"method":"tools/call","params":{"name":"apple_ads_ideas","arguments":{"app_id":"a"}}})");
}

BENCHMARK(Ping)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolsList)->Unit(benchmark::kMicrosecond);
BENCHMARK(PromptGet)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolCallWithActivityRow)->Unit(benchmark::kMicrosecond);

} // namespace mcp_server_bench
