// The agent runner with real programs: how long after Stop the program's whole group (a helper
// that ignores SIGTERM among it) is gone, and a heavy run of six passes with 20 KB answers, each
// pass calling the real MCP server once, with the longest stall of the GUI thread.
#include "app/model/agent/ReleaseAgent.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "fakes/ProcessEnded.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"
#include "support/BenchScratch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/types.h>

namespace agent_run_bench {

// Plays either program: makes one tool call through the server it is given, answers 20 KB and a
// hand-off marker; with BENCH_AGENT_HANG set it ignores SIGTERM, starts a helper that does too,
// notes the helper's id there and waits for it.
constexpr const char* script = R"SH(#!/bin/sh
me=$(basename "$0")
while [ $# -gt 0 ]; do
  case "$1" in
    -o) answer_file=$2; shift ;;
    mcp_servers.vantor-lumo.command=*) server=${1#*=} ;;
    --mcp-config) shift; config=$1 ;;
  esac
  shift
done
[ "$me" = claude ] && server=$(printf '%s' "$config" | sed 's/.*"command":"\([^"]*\)".*/\1/')
server=$(printf '%s' "$server" | sed 's/^"//; s/"$//')
if [ -n "$BENCH_AGENT_HANG" ]; then
  trap '' TERM
  sleep 600 &
  echo $! > "$BENCH_AGENT_HANG"
  wait
fi
printf '%s\n' '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"get_proposals","arguments":{"app_id":"bench"}}}' |
  LUMO_AGENT_NAME="Lumo $( [ "$me" = claude ] && echo Claude Code || echo Codex )" LUMO_RUN_APP=bench "$server" --mcp > /dev/null
marker=HANDOFF_REVIEW; [ "$me" = claude ] && marker=HANDOFF_WRITE
answer=$(head -c 20000 /dev/zero | tr '\0' 'w'; printf '\n%s' "$marker")
if [ "$me" = codex ]; then printf '%s\n' "$answer" > "$answer_file"; else printf '%s\n' "$answer"; fi
)SH";

// Both benches share one of these. Members are built in the order they are declared and destroyed
// in reverse, so the scratch folder exists before the settings file and the store in it, and is
// removed only after both are closed.
struct Harness {
    lumo::bench::ScratchFolder scratch{"agent-run-bench"};
    QObject owner;
    lumo::WorkerPool workers{owner, 2};
    QSettings settings{QString::fromStdString(scratch.file("settings.ini")), QSettings::IniFormat};
    std::unique_ptr<lumo::LumoStore> store;
    lumo::TrackedApp app;

    Harness() {
        std::filesystem::create_directory(scratch.file("bin"));
        std::filesystem::create_directory(scratch.file("tmp"));
        // The same script is written under both names, and it tells from its own base name which
        // program to play.
        for (const char* name : {"claude", "codex"}) {
            const std::string path = scratch.file("bin/") + name;
            // The unnamed stream closes the file at the end of this statement, so the script is
            // complete before it is made executable and run.
            std::ofstream(path) << script;
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        store = std::make_unique<lumo::LumoStore>(scratch.file("Lumo.sqlite"));
        app.id = "bench";
        app.name = "Bench";
        app.countries = {"us"};
        // The id has to stay "bench": the script's tool call names that app, and LUMO_DB points
        // the programs at this same store file.
        store->saveApp(app);
    }

    std::unique_ptr<lumo::ReleaseAgent> agent(const std::vector<std::string>& extra) {
        lumo::AgentPrograms programs = lumo::AgentPrograms::production();
        // Starts from the production programs but replaces their environment outright. The scratch
        // bin comes first in PATH, so claude and codex resolve to the script, while /usr/bin and
        // /bin still supply the sed, head and tr it calls. `extra` goes last.
        programs.environment = {"PATH=" + scratch.file("bin") + ":/usr/bin:/bin", "HOME=" + scratch.path(),
                                "LUMO_DB=" + scratch.file("Lumo.sqlite")};
        programs.environment.insert(programs.environment.end(), extra.begin(), extra.end());
        programs.temporaryFolder = scratch.file("tmp");
        programs.ownExecutable = LUMO_BINARY;
        return std::make_unique<lumo::ReleaseAgent>(settings, lumo::QtSchedule::shared(), workers, programs);
    }
};

Harness& harness() {
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does.
    // The application is made before the harness and never deleted, so it is still there when the
    // harness is destroyed at exit.
    static int argc = 1;
    static char name[] = "WindowAgentRunBench";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static QCoreApplication* application = new QCoreApplication(argc, argv);
    // Not leaked, so its scratch folder goes when the program ends.
    static Harness made;
    return made;
}

// Only the span from stop() to the group's end is timed. Starting the program, finding it and
// letting the agent wind down stay outside, hence the manual time.
void StopEndsTheAgentsWholeGroup(benchmark::State& state) {
    Harness& bench = harness();
    for (auto _ : state) {
        const std::string noted = bench.scratch.file("helper");
        // A file left by the previous iteration would end the wait below at once, before this
        // run's helper exists.
        std::filesystem::remove(noted);
        auto agent = bench.agent({"BENCH_AGENT_HANG=" + noted});
        agent->run(bench.app, std::nullopt, false, *bench.store);
        // The shell creates the file before echo writes the id, so existence alone is not enough.
        // A non-empty file means the SIGTERM trap is set and the helper has been started.
        while (!std::filesystem::exists(noted) || std::filesystem::file_size(noted) == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pid_t leader = 0;
        // Finds the script's process by its path, which is an argument of the /bin/sh that runs
        // it. Entries that are no process have no readable cmdline and leave `words` empty, so
        // stol only sees the name of a match. The arguments are separated by NUL bytes, which
        // find() passes over.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream cmdline(entry.path() / "cmdline");
            std::string words;
            std::getline(cmdline, words);
            if (words.find(bench.scratch.file("bin/codex")) != std::string::npos) {
                leader = pid_t(std::stol(entry.path().filename().string()));
                break;
            }
        }
        const auto begin = std::chrono::steady_clock::now();
        agent->stop();
        // The helper inherits the ignored SIGTERM, so that signal alone cannot empty the group.
        // Events are processed meanwhile so that whatever the stop leaves to the event loop can
        // run.
        while (lumo::testing::groupAlive(leader))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        // The group can be gone before the agent has noticed. Waiting here keeps the agent from
        // being destroyed in mid-run, and is not timed.
        while (agent->running())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}
BENCHMARK(StopEndsTheAgentsWholeGroup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void SixPassesWithLargeAnswers(benchmark::State& state) {
    Harness& bench = harness();
    double longestStall = 0;
    for (auto _ : state) {
        auto agent = bench.agent({});
        QElapsedTimer sinceTick;
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            // The excess over the timer's 5 ms period, in milliseconds: ticks 30 ms apart count as
            // a stall of 25. Early ticks give a negative value, which the maximum drops.
            longestStall = std::max(longestStall, sinceTick.nsecsElapsed() / 1e6 - 5);
            sinceTick.restart();
        });
        const auto begin = std::chrono::steady_clock::now();
        agent->run(bench.app, std::nullopt, false, *bench.store);
        // Started after run() returns, so the time run() itself takes counts towards the iteration
        // but not towards the stall.
        sinceTick.start();
        ticks.start(5);
        // Sleeps until an event comes. The 5 ms ticks also wake it, so running() is checked again
        // even when nothing else happens.
        while (agent->running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticks.stop();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        // A run that stopped early would look fast, so any other final status marks the bench as
        // failed. The text must match the agent's word for word.
        if (agent->status() != "Six passes completed. Run again to continue from saved work.")
            state.SkipWithError(agent->status().c_str());
    }
    // The worst stall over all iterations, not a mean.
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(SixPassesWithLargeAnswers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace agent_run_bench
