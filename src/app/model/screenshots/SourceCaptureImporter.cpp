/*
 * Runs one capture import as a job on the model's workers and turns its outcome into an optional
 * sentence, where none means success. The caller's coroutine waits for the job, then tells the
 * model that stored data changed.
 */
#include "app/model/screenshots/SourceCaptureImporter.h"

#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/screenshots/SourceCaptureForm.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/LumoError.h"
#include "store/LumoStore.h"

#include <QPointer>

namespace lumo {

QCoro::Task<std::optional<std::string>> SourceCaptureImporter::run(AppModel& model, std::string appID,
                                                                   std::string device,
                                                                   std::vector<SourceScreenshot> shots) {
    QPointer<AppModel> alive(&model);
    LumoStore* store = &model.store();
    const double now = model.schedule().now();
    // The job borrows the parameters by reference; they were taken by value, so the suspended
    // coroutine's frame holds them while it waits.
    std::optional<std::string> failure = co_await model.workers().inOrder(
        [store, &appID, &device, &shots, now]() -> std::optional<std::string> {
            try {
                SourceScreenshot::importCaptures(*store, appID, device, shots, author, now);
                return std::nullopt;
            } catch (const LumoError& error) {
                // The engine's refusals are whole sentences of their own, shown as they are.
                return std::string(error.kind() == LumoError::Kind::badData ? error.message() : error.what());
            } catch (const std::exception& error) {
                return SourceCaptureForm::failure(error.what());
            }
        });
    // The model can be destroyed during the wait, so the guarded pointer is tested before use. A
    // failed import leaves the revision alone.
    if (!failure && alive) alive->noteStoreChanged();
    co_return failure;
}

} // namespace lumo
