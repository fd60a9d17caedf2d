#pragma once

#include "app/model/AppModel.h"

#include <QString>
#include <string>

class QSettings;
class QWidget;

// What the tools that picture states the sample store can't show, and the window's benches, share: a
// model that reaches no account and no network, waiting for it, and writing a widget in light and dark.
namespace lumo::statepictures {

// Services over the store at `databasePath`, with secrets in memory and signed in to a workspace
// address on this machine that nothing answers.
AppModel::Services offlineServices(QSettings& settings, const std::string& databasePath);

// Runs the event loop until the model's workers are idle, then a few turns more: refreshes run once
// per turn, and widgets they add show on the next.
void settle(AppModel& model);

// Writes OUTDIR/<name>-light.png and -dark.png of `widget` and prints each path; false, having said
// why, when one can't be written.
bool writeLightAndDark(QWidget& widget, AppModel& model, const QString& outDir, const QString& name);

} // namespace lumo::statepictures
