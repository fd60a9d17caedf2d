#include "app/model/runtime/WorkerPool.h"

#include <algorithm>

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
    close();
}

void WorkerPool::close() {
    if (closed_) return;
    closed_ = true;
    threads_.clear();
    long_.clear();
    threads_.waitForDone();
    long_.waitForDone();
    ordered_.waitForDone();
    // The queued resumptions of finished work find their waiters gone and do nothing. An operation
    // unwinding here may await another call, which throws at once and adds no waiter.
    while (!waiters_->empty()) {
        Waiter* waiter = waiters_->back();
        waiters_->pop_back();
        waiter->closed = true;
        waiter->handle.resume();
    }
}

int WorkerPool::inFlightInForeground() const {
    return static_cast<int>(std::count_if(waiters_->begin(), waiters_->end(),
                                          [](const Waiter* waiter) { return !waiter->background; }));
}

void WorkerPool::resumeIfWaiting(const std::weak_ptr<Waiters>& waiters, Waiter* waiter) {
    const std::shared_ptr<Waiters> live = waiters.lock();
    if (!live) return;
    const auto found = std::find(live->begin(), live->end(), waiter);
    if (found == live->end()) return;
    live->erase(found);
    waiter->handle.resume();
}

} // namespace lumo
