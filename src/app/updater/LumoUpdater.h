#pragma once

#include "base/TestRun.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>

class QSettings;

namespace lumo {

class HTTPClient;
class Schedule;
class WorkerPool;

// The window's updater: decides whether updating may start at all, then checks the appcast once a
// day and whenever the owner asks. Only a release whose signature verifies against the build's key
// is ever offered (see UpdateCheck).
class LumoUpdater : public QObject {
    Q_OBJECT
public:
    struct Services {
        QVariantMap info; // the build's update settings (UpdateConfiguration::buildInfo)
        std::function<std::optional<std::string>(const std::string&)> environment;
        Schedule* schedule = nullptr;
        std::shared_ptr<HTTPClient> http;
        QSettings* settings = nullptr; // keeps the time of the last check
        std::string currentVersion;
        std::string folder;
    };

    // Set in the environment of test runs: the updater stays off.
    static constexpr const char* testRunVariable = TestRun::variable;
    static constexpr double checkInterval = 86'400;

    explicit LumoUpdater(Services services, QObject* parent = nullptr);
    ~LumoUpdater() override;

    bool canCheckForUpdates() const { return canCheck_; }
    const QString& unavailableReason() const { return unavailableReason_; }
    bool started() const { return started_; }

    // Starts the daily checks once the build may update; a second call after a start does nothing,
    // and a refused start may be tried again.
    void start();
    // A check the owner asked for; does nothing while checking is not possible.
    void checkForUpdates();

Q_SIGNALS:
    void changed();
    // A verified release was saved at `path`.
    void updateReady(const QString& version, const QString& path);
    // The result of a check the owner asked for when nothing was offered: up to date, or why not.
    void checkFinished(const QString& sentence);

private:
    void setCanCheck(bool value);
    QCoro::Task<> runCheck(bool asked);
    static QCoro::Task<> dailyChecks(QPointer<LumoUpdater> self);

    Services services_;
    std::unique_ptr<WorkerPool> worker_;
    std::stop_source stop_;
    bool canCheck_ = false;
    bool started_ = false;
    QString unavailableReason_ = QStringLiteral("Updates have not started.");
};

} // namespace lumo
