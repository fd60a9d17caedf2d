#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumo {

// The threads that run the model's core calls (store, network, trackers). A model operation
// `co_await`s `run(work)`: the work runs on a pool thread and the operation resumes on the GUI
// thread with its result, or with its exception rethrown. Work given to `inOrder` (the owner's
// settings writes) runs on one thread of its own, one call at a time in the order the calls were
// made, so the last switch the owner made is the one the store keeps. Work that blocks for long (a
// keyword pass under its rate limits, a browser sign-in, an export, a processing wait) goes to
// `runLong`, a lane of its own, so quick reads never queue behind it. Long work that shows nowhere
// but in its own figure (the count of what waits to sync) goes to `runInBackground` on that lane:
// a picture of the window, which waits for the work it shows, doesn't wait for it.
//
// The owner closes the pool first thing in its destructor, after stopping its calls' tokens: every
// operation still waiting on a call then ends there and then (see `close`), so none is left
// suspended for ever with its frame.
class WorkerPool {
public:
    static constexpr int longThreads = 6;

    // Thrown out of a call's `co_await` once the pool is closed. On purpose not a std::exception:
    // the operations' own error handling lets it pass, so each unwinds to its end.
    struct Closed {};

    WorkerPool(QObject& owner, int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // A suspended operation's place in the pool; touched on the GUI thread only.
    struct Waiter {
        std::coroutine_handle<> handle;
        bool closed = false;
        bool background = false;
    };
    using Waiters = std::vector<Waiter*>;

    template <typename Result> class Call : private Waiter {
    public:
        Call(WorkerPool& pool, QThreadPool& lane, std::function<Result()> work, bool inBackground = false)
            : pool_(pool), lane_(lane), work_(std::move(work)) {
            background = inBackground;
        }
        bool await_ready() noexcept {
            closed = pool_.closed_;
            return closed;
        }
        void await_suspend(std::coroutine_handle<> suspended) {
            handle = suspended;
            pool_.waiters_->push_back(this);
            std::weak_ptr<Waiters> waiters = pool_.waiters_;
            lane_.start([this, waiters = std::move(waiters), owner = &pool_.owner_] {
                try {
                    if constexpr (std::is_void_v<Result>)
                        work_();
                    else
                        result_.emplace(work_());
                } catch (...) {
                    error_ = std::current_exception();
                }
                QMetaObject::invokeMethod(
                    owner, [this, waiters] { resumeIfWaiting(waiters, this); }, Qt::QueuedConnection);
            });
        }
        Result await_resume() {
            if (closed) throw Closed{};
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
    template <typename Work> auto runInBackground(Work work) -> Call<std::invoke_result_t<Work>> {
        return Call<std::invoke_result_t<Work>>(*this, long_, std::move(work), true);
    }
    template <typename Work> auto inOrder(Work work) -> Call<std::invoke_result_t<Work>> {
        return Call<std::invoke_result_t<Work>>(*this, ordered_, std::move(work));
    }

    // Drops the calls not started yet (but the ordered ones: settings writes already made in the
    // window are kept), waits for the running ones, which the owner has stopped through their
    // tokens, and resumes every waiting operation with Closed. Calls made later throw Closed at
    // once. Blocks only as long as the running work takes to see its stop.
    void close();

    // Calls started and not yet resumed on the GUI thread.
    int inFlight() const { return static_cast<int>(waiters_->size()); }
    // The same but the background calls.
    int inFlightInForeground() const;
    QThreadPool& threads() { return threads_; }
    QThreadPool& longLane() { return long_; }

private:
    // Resumes the waiter unless the pool already ended it (or is gone).
    static void resumeIfWaiting(const std::weak_ptr<Waiters>& waiters, Waiter* waiter);

    QObject& owner_;
    QThreadPool threads_;
    QThreadPool long_;
    QThreadPool ordered_; // one thread: first in, first out
    std::shared_ptr<Waiters> waiters_ = std::make_shared<Waiters>();
    bool closed_ = false;
};

} // namespace lumo
