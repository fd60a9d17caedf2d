#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace lumo {

// The threads that run the model's core calls (store, network, trackers). A model operation
// `co_await`s `run(work)`: the work runs on a pool thread and the operation resumes on the GUI
// thread with its result, or with its exception rethrown. The pool's owner must outlive every
// call: its destructor waits for running work, and a resumption queued for an owner that is gone
// is dropped with the owner's events. Work given to `inOrder` (the owner's settings writes) runs on
// one thread of its own, one call at a time in the order the calls were made, so the last switch
// the owner made is the one the store keeps. Work that blocks for long (a keyword pass under its rate
// limits, a browser sign-in, an export, a processing wait) goes to `runLong`, a lane of its own, so
// quick reads never queue behind it.
class WorkerPool {
public:
    static constexpr int longThreads = 6;

    WorkerPool(QObject& owner, int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <typename Result> class Call {
    public:
        Call(WorkerPool& pool, QThreadPool& lane, std::function<Result()> work)
            : pool_(pool), lane_(lane), work_(std::move(work)) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            ++pool_.inFlight_;
            lane_.start([this, handle] {
                try {
                    if constexpr (std::is_void_v<Result>)
                        work_();
                    else
                        result_.emplace(work_());
                } catch (...) {
                    error_ = std::current_exception();
                }
                QObject* owner = &pool_.owner_;
                int* inFlight = &pool_.inFlight_;
                QMetaObject::invokeMethod(
                    owner,
                    [handle, inFlight] {
                        --*inFlight;
                        handle.resume();
                    },
                    Qt::QueuedConnection);
            });
        }
        Result await_resume() {
            if (error_) std::rethrow_exception(error_);
            if constexpr (!std::is_void_v<Result>) return std::move(*result_);
        }

    private:
        struct Nothing {};
        WorkerPool& pool_;
        QThreadPool& lane_;
        std::function<Result()> work_;
        std::conditional_t<std::is_void_v<Result>, Nothing, std::optional<Result>> result_;
        std::exception_ptr error_;
    };

    template <typename Work> auto run(Work work) -> Call<std::invoke_result_t<Work>> {
        return Call<std::invoke_result_t<Work>>(*this, threads_, std::move(work));
    }
    template <typename Work> auto runLong(Work work) -> Call<std::invoke_result_t<Work>> {
        return Call<std::invoke_result_t<Work>>(*this, long_, std::move(work));
    }
    template <typename Work> auto inOrder(Work work) -> Call<std::invoke_result_t<Work>> {
        return Call<std::invoke_result_t<Work>>(*this, ordered_, std::move(work));
    }

    // Calls started and not yet resumed on the GUI thread.
    int inFlight() const { return inFlight_; }
    QThreadPool& threads() { return threads_; }
    QThreadPool& longLane() { return long_; }

private:
    QObject& owner_;
    QThreadPool threads_;
    QThreadPool long_;
    QThreadPool ordered_; // one thread: first in, first out
    int inFlight_ = 0; // touched on the GUI thread only
};

} // namespace lumo
