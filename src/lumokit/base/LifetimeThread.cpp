#include "base/LifetimeThread.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace lumo {

namespace {

struct LifetimeQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::packaged_task<void()>> work;

    void serve() {
        for (;;) {
            std::packaged_task<void()> next;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return !work.empty(); });
                next = std::move(work.front());
                work.pop_front();
            }
            next();
        }
    }
};

LifetimeQueue& lifetimeQueue() {
    // Never destroyed and never joined: the thread must outlive every static destructor too.
    static LifetimeQueue* const queue = [] {
        auto* made = new LifetimeQueue;
        std::thread([made] { made->serve(); }).detach();
        return made;
    }();
    return *queue;
}

} // namespace

void LifetimeThread::run(std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    LifetimeQueue& queue = lifetimeQueue();
    {
        const std::lock_guard lock(queue.mutex);
        queue.work.push_back(std::move(task));
    }
    queue.changed.notify_one();
    done.get();
}

} // namespace lumo
