/*
 * Runs an agent program for one app in passes, as coroutines on the GUI thread. `run` alternates
 * between the writer and the other provider: it notes the newest activity row, awaits `runPass`,
 * then judges the pass by the logged rows and looks for a handoff in the answer. `runPass` starts
 * the program in a private folder and polls it until it exits, and `killLater` ends its group.
 * `cancelled_` and `process_` connect `stop` to the run under way, while `closing_` tells sleeping
 * coroutines that the destructor has begun and members are off limits.
 */
#include "app/model/agent/ReleaseAgent.h"

#include "app/model/agent/AgentAnswer.h"
#include "app/model/agent/AgentCommand.h"
#include "app/model/agent/AgentEndings.h"
#include "app/model/agent/AgentPassFolder.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/MCPPrompt.h"
#include "store/AgentActivity.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <QSettings>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace lumo {

namespace {

// The keys the choices are stored under; renaming one makes the runner forget what the user chose.
constexpr const char* writerDefault = "lumoWriter";
constexpr const char* codexModelDefault = "lumoCodexModel";
constexpr const char* claudeModelDefault = "lumoClaudeModel";

// Reads errno, so call it straight after the system call that failed.
std::string systemFailure(const std::string& what, const std::string& path) {
    return "Couldn't " + what + " " + path + ": " + std::strerror(errno) + ".";
}

// A file of the pass's folder, created exclusively and never through a link, readable by the
// user alone.
class AgentPassFile {
public:
    explicit AgentPassFile(const std::string& path)
        : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (descriptor_ < 0) throw std::runtime_error(systemFailure("create the agent's file", path));
    }
    ~AgentPassFile() { close(); }
    AgentPassFile(const AgentPassFile&) = delete;
    AgentPassFile& operator=(const AgentPassFile&) = delete;
    int descriptor() const { return descriptor_; }
    // The descriptor is set to -1 so that the destructor, coming after an explicit close, doesn't
    // close a number the system may have given to another file.
    void close() {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_;
};

std::string errorText(const std::exception& error) {
    if (const auto* lumo = dynamic_cast<const LumoError*>(&error)) return lumo->description();
    return error.what();
}

// The app's newest activity rows, read on a worker.
WorkerPool::Call<std::vector<AgentActivity>> newestActivity(WorkerPool& workers, LumoStore& store,
                                                            const std::string& appID, int64_t limit) {
    // The id is copied into the task, but the store is held by reference and has to outlive the
    // call.
    return workers.run([&store, appID, limit] { return store.agentActivity(appID, limit); });
}

} // namespace

ReleaseAgent::ReleaseAgent(QSettings& defaults, Schedule& schedule, WorkerPool& workers,
                           AgentPrograms programs, QObject* parent)
    : QObject(parent), defaults_(defaults), schedule_(schedule), workers_(workers),
      programs_(std::move(programs)) {
    // What a window killed outright left running ends now, not only at this window's first pass.
    AgentPassFolder::removeAbandoned(programs_.temporaryFolder);
    // The fields are set directly, so loading announces no change. A missing default reads as an
    // empty string, which gives Codex and an empty model name.
    provider_ = storedProvider(defaults_.value(writerDefault).toString().toStdString());
    codexModel_ = defaults_.value(codexModelDefault).toString().toStdString();
    claudeModel_ = defaults_.value(claudeModelDefault).toString().toStdString();
}

ReleaseAgent::~ReleaseAgent() {
    // Off the GUI thread, so a program that ignores SIGTERM can't hold up the window's close.
    if (process_ && !processEnding_) ending_.push_back(process_);
    // A group already being ended is in this list from `killLater`, which is why the current
    // process was added just above only when its ending hadn't begun.
    for (std::shared_ptr<AgentProcess>& process : ending_)
        AgentEndings::shared().end(std::move(process), killGrace);
    ending_.clear();
    // Wakes the run's waits: it sees the close and ends here, not in a later turn that never comes.
    closing_.request_stop();
    // Set only while a pass is under way. The error code keeps a failed removal from throwing out
    // of the destructor.
    if (!passFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(passFolder_, ignored);
    }
}

void ReleaseAgent::setProvider(Provider value) {
    assign(provider_, value, Field::provider);
    defaults_.setValue(writerDefault, QString::fromStdString(providerRawValue(provider_)));
}

void ReleaseAgent::setCodexModel(std::string value) {
    assign(codexModel_, std::move(value), Field::codexModel);
    // Stores the field, not the parameter, which has been moved from by now; the field holds the
    // right text whether or not it changed.
    defaults_.setValue(codexModelDefault, QString::fromStdString(codexModel_));
}

void ReleaseAgent::setClaudeModel(std::string value) {
    assign(claudeModel_, std::move(value), Field::claudeModel);
    defaults_.setValue(claudeModelDefault, QString::fromStdString(claudeModel_));
}

// Searches the PATH of the environment the programs are given, together with the home folder.
// `runPass` takes an empty result to mean that the program isn't installed.
std::optional<std::string> ReleaseAgent::locateProgram(Provider provider) const {
    const auto folders = AgentCommand::searchFolders(
        AgentCommand::environmentValue(programs_.environment, "PATH"), programs_.home);
    return AgentCommand::locateProgram(provider, folders, programs_.isExecutable);
}

QCoro::Task<std::string> ReleaseAgent::runPass(Provider provider, std::string appID, std::string prompt,
                                               bool performanceOnly) {
    const std::optional<std::string> program = locateProgram(provider);
    if (!program)
        throw LumoError::notFound("Install and sign in to " + providerTitle(provider) +
                                  " on this computer, or choose another writer in Settings → Agents.");
    if (!programs_.ownExecutable) throw LumoError::notFound("Couldn't locate Lumo's tools.");

    AgentPassFolder::removeAbandoned(programs_.temporaryFolder);
    AgentPassFolder folder(programs_.temporaryFolder);
    // Both files are declared after the folder, so on every way out they are closed before the
    // folder is removed.
    AgentPassFile diagnostics(folder.file("diagnostics"));
    AgentPassFile answer(folder.file("answer"));

    AgentCommand::Request request;
    request.provider = provider;
    request.program = *program;
    request.ownExecutable = *programs_.ownExecutable;
    request.appID = appID;
    request.prompt = AgentCommand::fullPrompt(appID, prompt);
    request.performanceOnly = performanceOnly;
    // The model is read at the start of each pass, so a change made during a run counts from the
    // next pass, unlike a change of writer.
    request.model = provider == Provider::codex ? codexModel_ : claudeModel_;
    request.forwarded = AgentCommand::forwardedNames(programs_.environment);
    request.answerPath = folder.file("answer");
    AgentStarter::Launch launch;
    launch.arguments = AgentCommand::arguments(request);
    launch.environment = AgentCommand::childEnvironment(programs_.environment, *program);
    launch.workingFolder = folder.path();
    // Codex writes its final message to the answer file itself.
    launch.output = provider == Provider::claude ? answer.descriptor() : -1;
    launch.error = diagnostics.descriptor();
    launch.supervisor = *programs_.ownExecutable;
    launch.endGrace = killGrace;
    const std::shared_ptr<AgentProcess> child = programs_.starter->start(launch);
    // Noted on disk so that a later `removeAbandoned` can find the group if this window is killed.
    folder.recordGroup(child->group());
    process_ = child;
    // Lets `endPassProcess` act once for the new program. The previous pass's program may still be
    // in its grace period; `ending_` keeps that one.
    processEnding_ = false;
    passFolder_ = folder.path();

    QPointer<ReleaseAgent> self(this);
    // Locals that stay usable after the runner is gone: on waking, the loop must check them before
    // it touches a member.
    Schedule& schedule = schedule_;
    const std::stop_token closing = closing_.get_token();
    const double deadline = schedule.steadyNow() + passLimit;
    bool timedOut = false;
    std::optional<int> status;
    // Tests whether there is a status, not its value, so an exit status of 0 ends the wait too.
    while (!(status = child->exitStatus())) {
        co_await schedule.sleep(pollInterval, closing);
        // The window closed: its runner has handed the program on to be ended; the folder goes with
        // this frame.
        if (!self || closing.stop_requested()) co_return std::string();
        // The flag makes the time limit act once. The loop then goes on polling until the ended
        // program reports its status. A pass started at 100 seconds on the steady clock is ended
        // at the first poll from 1300 on.
        if (!timedOut && schedule.steadyNow() >= deadline) {
            timedOut = true;
            endPassProcess();
        }
    }
    // The program is gone, but helpers it started may live on in its group.
    endPassProcess();
    answer.close();
    diagnostics.close();
    const std::string answerText = AgentAnswer::readTail(folder.file("answer"));
    const std::string diagnosticsText =
        answerText.empty() ? AgentAnswer::readTail(folder.file("diagnostics")) : "";
    // From here the local folder object alone removes the folder, so the destructor has nothing
    // left to do for it.
    passFolder_.clear();
    if (timedOut)
        throw LumoError::badData(
            "This pass reached its 20-minute limit. Saved drafts are available to resume.");
    // A pass that timed out has thrown already, even if it was stopped as well; `fail` then still
    // shows "Stopped".
    if (cancelled_) co_return std::string();
    // Exit status 0 with an empty answer counts as a failure, and only then, or after another
    // empty answer, were the diagnostics read.
    if (*status == 0 && !answerText.empty()) co_return answerText;
    throw LumoError::badData(AgentAnswer::exitFailure(provider, *status, answerText, diagnosticsText));
}

// The process goes into `ending_` before the wait begins, so a window closing within the grace
// period can still hand it on. The coroutine holds a reference of its own, so `process_` may move
// on to another program.
void ReleaseAgent::killLater(std::shared_ptr<AgentProcess> process) {
    if (!process) return;
    process->signalGroup(SIGTERM);
    ending_.push_back(process);
    killAfterGrace(std::move(process));
}

QCoro::Task<> ReleaseAgent::killAfterGrace(std::shared_ptr<AgentProcess> process) {
    Schedule& schedule = schedule_;
    const std::stop_token closing = closing_.get_token();
    co_await schedule.sleep(killGrace, closing);
    // On close the runner hands the group to a thread of its own; nothing here may touch it then.
    if (closing.stop_requested()) co_return;
    // The program stays unreaped until now, so its group's id can't have passed to anyone else.
    process->signalGroup(SIGKILL);
    // Polls until the program is reaped and only then drops it from `ending_`; until that point
    // the destructor has to know about it.
    while (!process->reap()) {
        co_await schedule.sleep(pollInterval, closing);
        if (closing.stop_requested()) co_return;
    }
    std::erase(ending_, process);
}

// Called on the time limit, on a stop and after the program's exit, often more than once for one
// pass; the flag keeps a second call from signalling the group again.
void ReleaseAgent::endPassProcess() {
    if (!process_ || processEnding_) return;
    processEnding_ = true;
    killLater(process_);
}

QCoro::Task<> ReleaseAgent::run(TrackedApp app, std::optional<std::string> prompt, bool performanceOnly,
                                LumoStore& store) {
    if (running_) co_return;
    QPointer<ReleaseAgent> self(this);
    setRunning(true);
    cancelled_ = false;
    setAppID(app.id);
    setResult("");
    // Fixed for the whole run, so changing the setting midway doesn't disturb whose turn it is.
    const Provider writer = provider_;
    const std::string runPrompt = prompt            ? *prompt
                                  : performanceOnly ? reviewPerformancePromptText(app.id)
                                                    : prepareUpdatePromptText(app.id);
    Provider current = writer;
    std::string passPrompt = runPrompt;
    setStatus(statusLine(current, app.name, 1));
    for (int pass = 1;; ++pass) {
        std::string output;
        try {
            // The newest row's id marks where the pass begins: with 41 as the newest, `passWorked`
            // below gets 41, and with no rows it gets 0.
            const std::vector<AgentActivity> before = co_await newestActivity(workers_, store, app.id, 1);
            if (!self) co_return;
            // A stop between passes starts no further pass.
            if (cancelled_) {
                setStatus("Stopped");
                finish();
                co_return;
            }
            output = co_await runPass(current, app.id, passPrompt, performanceOnly);
            if (!self) co_return;
            if (cancelled_) {
                setStatus("Stopped");
                finish();
                co_return;
            }
            const std::vector<AgentActivity> after = co_await newestActivity(workers_, store, app.id, 100);
            if (!self) co_return;
            if (!AgentAnswer::passWorked(after, before.empty() ? 0 : before.front().id, current))
                throw LumoError::badData(AgentAnswer::noCallsFailure(app.name, output));
        } catch (const std::exception& error) {
            // `fail` writes members, so it is skipped when the runner was destroyed during a wait.
            if (self) fail(errorText(error));
            co_return;
        }
        const AgentAnswer::Handoff handoff = AgentAnswer::handoff(output, current == writer);
        setResult(handoff.body);
        // A performance review ends after one pass even when the answer asks for a handoff.
        if (!handoff.asked || performanceOnly) {
            setStatus("Agent finished");
            finish();
            co_return;
        }
        // With Codex as writer, passes 1, 3 and 5 are Codex and 2, 4 and 6 Claude Code; a handoff
        // asked for in the sixth is not followed.
        if (pass == maximumPasses) {
            setStatus("Six passes completed. Run again to continue from saved work.");
            finish();
            co_return;
        }
        current = otherProvider(current);
        // The writer gets the run's full prompt again on each of its turns; the other program gets
        // the review prompt.
        passPrompt = current == writer ? runPrompt : reviewPrompt(app.id);
        setStatus(statusLine(current, app.name, pass + 1));
    }
}

// The mark is set first, so the run finds it when the pass returns and sets "Stopped" itself.
// Between passes there is no group left to signal, and the mark alone ends the run.
void ReleaseAgent::stop() {
    cancelled_ = true;
    setStatus("Stopping…");
    endPassProcess();
}

void ReleaseAgent::finish() {
    setRunning(false);
    process_.reset();
}

// After a stop the error is dropped and the result stays as it was. Otherwise the error goes on a
// new line below the last pass's text, or stands alone when there is none.
void ReleaseAgent::fail(const std::string& description) {
    setStatus(cancelled_ ? "Stopped" : "Agent needs attention");
    if (cancelled_) {
        finish();
        return;
    }
    std::vector<std::string> lines;
    for (const std::string& line : {result_, description})
        if (!line.empty()) lines.push_back(line);
    setResult(Text::joined(lines, "\n"));
    finish();
}

std::string ReleaseAgent::statusLine(Provider provider, const std::string& appName, int pass) {
    return providerTitle(provider) + " · " + appName + " · pass " + std::to_string(pass);
}

std::string ReleaseAgent::reviewPrompt(const std::string& appID) {
    return "Independently review app " + appID +
           " in Lumo. Read get_review_queue in batches of 12 and use submit_review with your own "
           "back-translations and verdicts. Check all pending types. Don't rewrite drafts. End with "
           "HANDOFF_WRITE "
           "on its own line when the writer can continue with revisions or rendering.";
}

} // namespace lumo
