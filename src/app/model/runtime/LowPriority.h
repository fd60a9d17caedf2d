#pragma once

#include <exception>
#include <optional>
#include <thread>
#include <type_traits>

namespace lumo {

// Lowers the CPU priority of the calling thread for good; threads it starts later inherit it.
void lowerThisThreadsPriority();

// Runs `work` on a thread of its own at a lower CPU priority and waits for it. The threads the work
// starts inherit that priority, so an export of the whole store over every core leaves the GUI
// thread the CPU it needs.
template <typename Work> auto atLowPriority(Work work) -> std::invoke_result_t<Work> {
    using Result = std::invoke_result_t<Work>;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    std::thread([&] {
        lowerThisThreadsPriority();
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                result.emplace(true);
            } else {
                result.emplace(work());
            }
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<Result>) return std::move(*result);
}

} // namespace lumo
