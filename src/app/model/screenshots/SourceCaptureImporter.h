#pragma once

#include "screenshots/SourceScreenshot.h"

#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class AppModel;

// Files the owner's raw captures with their words, as the owner's, on the model's workers in turn
// with its other writes; the engine copies into a staging folder and moves it into place only with
// the words, so a failure leaves nothing half-written.
struct SourceCaptureImporter {
    SourceCaptureImporter() = delete;

    static constexpr const char* author = "Owner";

    // Raises the model's revision when the import succeeds, so screens of stored data reload;
    // otherwise gives the failure's sentence.
    static QCoro::Task<std::optional<std::string>> run(AppModel& model, std::string appID, std::string device,
                                                       std::vector<SourceScreenshot> shots);
};

} // namespace lumo
