#pragma once

#include "app/model/AppModel.h"

#include <string>

class QSettings;

namespace lumo::bench {

// The model's services over the store at `databasePath`, signed in through the environment to a
// workspace nothing answers: no sign-in gate and no network.
AppModel::Services signedInServices(QSettings& settings, const std::string& databasePath);

} // namespace lumo::bench
