#pragma once

#include <cstddef>
#include <exception>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace lumo {

// Awaits each of `reads` in order and hands its result to `use` with its index. A read that fails
// still lets every other one end before its error passes on: the reads run on workers over what
// the caller's frame holds, which must not unwind under them.
template <typename Result, typename Use>
QCoro::Task<> awaitEvery(std::vector<QCoro::Task<Result>>& reads, Use use) {
    std::exception_ptr firstError;
    for (size_t index = 0; index < reads.size(); ++index) {
        try {
            use(index, co_await reads[index]);
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

} // namespace lumo
