#include "base/BoundedThreadPool.h"

#include <algorithm>

namespace lumo {

BoundedThreadPool::BoundedThreadPool(size_t threads, size_t waitingLimit) : waitingLimit_(std::max<size_t>(waitingLimit, 1)) {
    threads = std::max<size_t>(threads, 1);
    threads_.reserve(threads);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

BoundedThreadPool::~BoundedThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    jobWaiting_.notify_all();
    roomFree_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void BoundedThreadPool::submit(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        roomFree_.wait(lock, [this] { return stopping_ || waiting_.size() < waitingLimit_; });
        if (stopping_) return;
        waiting_.push_back(std::move(job));
    }
    jobWaiting_.notify_one();
}

size_t BoundedThreadPool::coreCount() {
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

void BoundedThreadPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            jobWaiting_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        roomFree_.notify_one();
        job();
    }
}

} // namespace lumo
