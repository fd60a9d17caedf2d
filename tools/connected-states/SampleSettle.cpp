/*
 * Pumps Qt's events on the calling thread, restarting a quiet timer while worker jobs or image
 * loads run, so that only an unbroken idle stretch ends the wait.
 */
#include "SampleSettle.h"

#include "app/model/AppModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/ui/components/ImageLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace lumo::sample {

bool settled(AppModel& model, int seconds) {
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 250) {
        if (clock.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deferred deletions queued here, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (model.workers().inFlight() > 0 || !ImageLoader::shared().idle()) quiet.restart();
        QThread::msleep(5);
    }
    return true;
}

} // namespace lumo::sample
