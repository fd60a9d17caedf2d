#pragma once

#include "app/model/agent/AgentPrograms.h"
#include "app/model/agent/AgentProvider.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

class QSettings;

namespace lumo {

class LumoStore;
class Schedule;
class WorkerPool;
struct TrackedApp;

// The window's agent runner: starts the chosen agent program against this program's own MCP
// server for one app, hands over to the other program when the agent asks for a review, and
// judges each pass by the calls the server logged under the program's name. One run at a time;
// it lives on the GUI thread and announces each observed field's change through `changed`.
class ReleaseAgent : public QObject {
    Q_OBJECT
public:
    using Provider = AgentProvider;
    enum class Field { provider, codexModel, claudeModel, running, appID, status, result };
    Q_ENUM(Field)

    static constexpr double passLimit = 1200; // seconds a pass may run
    static constexpr double pollInterval = 0.25;
    static constexpr double killGrace = 3; // seconds between SIGTERM and SIGKILL
    static constexpr int maximumPasses = 6;

    // The writer and the two models come from the user defaults.
    ReleaseAgent(QSettings& defaults, Schedule& schedule, WorkerPool& workers, AgentPrograms programs,
                 QObject* parent = nullptr);
    // Hands every program group still to end to a thread of its own and removes the pass's folder.
    ~ReleaseAgent() override;

    Provider provider() const { return provider_; }
    // Each setter stores the value in the user defaults, also one that changes nothing.
    void setProvider(Provider value);
    const std::string& codexModel() const { return codexModel_; }
    void setCodexModel(std::string value);
    const std::string& claudeModel() const { return claudeModel_; }
    void setClaudeModel(std::string value);
    bool running() const { return running_; }
    const std::optional<std::string>& appID() const { return appID_; }
    const std::string& status() const { return status_; }
    const std::string& result() const { return result_; }
    // The program of the current or last pass of the running run.
    const std::shared_ptr<AgentProcess>& process() const { return process_; }

    std::optional<std::string> locateProgram(Provider provider) const;

    // One pass: starts the program in a private folder and waits for it, at most `passLimit`
    // seconds on the steady clock. The agent's answer, empty when the pass was stopped. Throws the
    // failure's error. However it ends, what is left of the program's group is ended after it.
    QCoro::Task<std::string> runPass(Provider provider, std::string appID, std::string prompt,
                                     bool performanceOnly);
    // SIGTERM to the program's group now and SIGKILL to whatever is left of it `killGrace` seconds
    // later, whether the program itself has ended or not; then the program is reaped.
    void killLater(std::shared_ptr<AgentProcess> process);

    // A run of writer and reviewer passes for the app; returns when it has ended, never throws.
    // Without a prompt the server's prepare-update prompt (or its performance review) is used.
    // Does nothing while a run is under way.
    QCoro::Task<> run(TrackedApp app, std::optional<std::string> prompt, bool performanceOnly,
                      LumoStore& store);
    // Asks the run to stop: the running program's group ends and no further pass starts.
    void stop();

    // "<program> · <app> · pass <n>".
    static std::string statusLine(Provider provider, const std::string& appName, int pass);
    static std::string reviewPrompt(const std::string& appID);

Q_SIGNALS:
    void changed(lumo::ReleaseAgent::Field field);

private:
    template <typename T> void assign(T& field, T value, Field name) {
        if (field == value) return;
        field = std::move(value);
        Q_EMIT changed(name);
    }
    void setRunning(bool value) { assign(running_, value, Field::running); }
    void setAppID(std::optional<std::string> value) { assign(appID_, std::move(value), Field::appID); }
    void setStatus(std::string value) { assign(status_, std::move(value), Field::status); }
    void setResult(std::string value) { assign(result_, std::move(value), Field::result); }
    // The common end of every run.
    void finish();
    // Ends the current pass's program group through `killLater`, once.
    void endPassProcess();
    QCoro::Task<> killAfterGrace(std::shared_ptr<AgentProcess> process);
    void fail(const std::string& description);

    QSettings& defaults_;
    Schedule& schedule_;
    WorkerPool& workers_;
    AgentPrograms programs_;
    Provider provider_ = Provider::codex;
    std::string codexModel_;
    std::string claudeModel_;
    bool running_ = false;
    std::optional<std::string> appID_;
    std::string status_;
    std::string result_;
    std::shared_ptr<AgentProcess> process_;
    bool processEnding_ = false; // `process_`'s group is being ended
    // Programs whose group gets its SIGKILL after the grace, until they are reaped.
    std::vector<std::shared_ptr<AgentProcess>> ending_;
    bool cancelled_ = false;
    std::string passFolder_; // the running pass's private folder
    std::stop_source closing_;
};

} // namespace lumo
