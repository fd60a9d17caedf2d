#pragma once

#include "base/BoundedThreadPool.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace lumo {

// Runs produce(0) ... produce(count - 1) on up to `workers` threads (0: one per core) and hands each
// result to consume on the calling thread, in index order. At most two results per thread run ahead
// of the one awaited, so memory stays bounded whatever the count. What produce throws is thrown
// here when its turn comes; work not yet started is then dropped.
template <typename Result>
void orderedWork(size_t count, size_t workers, const std::function<Result(size_t)>& produce,
                 const std::function<void(size_t, Result&&)>& consume) {
    if (count == 0) return;
    const size_t threads = std::min(workers == 0 ? BoundedThreadPool::coreCount() : workers, count);
    const size_t ahead = 2 * threads;
    BoundedThreadPool pool(threads, ahead);
    std::deque<std::future<Result>> running;
    size_t handed = 0;
    for (size_t index = 0; index < count; ++index) {
        for (; handed < count && running.size() < ahead; ++handed) {
            auto task = std::make_shared<std::packaged_task<Result()>>([&produce, handed] { return produce(handed); });
            running.push_back(task->get_future());
            pool.submit([task] { (*task)(); });
        }
        Result result = running.front().get();
        running.pop_front();
        consume(index, std::move(result));
    }
}

} // namespace lumo
