#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <string>

class QTimer;

namespace lumo {
class AppModel;
class MainWindow;
} // namespace lumo

namespace lumo::sample {

// Writes what the window shows once its start-up work has settled, for the demo's own test: how far
// it got past the sign-in gate, the app and step on screen, and the figures of the step's stat
// tiles, one "name: value" line each. Written once, to a file or a pipe; after `patience` seconds
// without settling, what shows then, marked unsettled.
class DemoReport : public QObject {
public:
    DemoReport(AppModel& model, MainWindow& window, QString path, int patience = 90);

private:
    void poll();
    std::string text(bool settled) const;
    void write(bool settled);

    AppModel& model_;
    MainWindow& window_;
    QString path_;
    int patience_;
    QTimer* timer_;
    QElapsedTimer clock_;
    int quietTicks_ = 0;
};

} // namespace lumo::sample
