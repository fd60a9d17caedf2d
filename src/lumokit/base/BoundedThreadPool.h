#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

// A fixed number of threads that take jobs in the order they were given, with room for a bounded
// number of waiting jobs: submit blocks while that room is full, so work handed in faster than it
// is done never piles up. Destruction drops the jobs not yet started and waits for the running ones.
class BoundedThreadPool {
public:
    // At least one thread and one waiting place.
    BoundedThreadPool(size_t threads, size_t waitingLimit);
    ~BoundedThreadPool();
    BoundedThreadPool(const BoundedThreadPool&) = delete;
    BoundedThreadPool& operator=(const BoundedThreadPool&) = delete;

    // A job must not throw; one that can reports through what it captures (a packaged task).
    void submit(std::function<void()> job);

    // One thread per core, or one when the count is unknown.
    static size_t coreCount();

private:
    void work();

    const size_t waitingLimit_;
    std::mutex mutex_;
    std::condition_variable jobWaiting_;
    std::condition_variable roomFree_;
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace lumo
