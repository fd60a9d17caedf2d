#include "app/model/WorkerPool.h"

namespace lumo {

WorkerPool::WorkerPool(QObject& owner, int threads) : owner_(owner) {
    threads_.setMaxThreadCount(threads);
    // Idle threads stay a while, so a burst of small reads does not start threads over and over.
    threads_.setExpiryTimeout(60'000);
    // Long jobs mostly wait; a few may wait side by side without holding up each other.
    long_.setMaxThreadCount(longThreads);
    long_.setExpiryTimeout(60'000);
    ordered_.setMaxThreadCount(1);
    ordered_.setExpiryTimeout(60'000);
}

WorkerPool::~WorkerPool() {
    threads_.clear();
    long_.clear();
    threads_.waitForDone();
    long_.waitForDone();
    // Settings writes already made in the window are kept: the queued ones still run.
    ordered_.waitForDone();
}

} // namespace lumo
