#pragma once

#include "app/model/runtime/WorkerPool.h"

#include <exception>
#include <utility>

namespace lumo {

// A read whose failure shows as nothing: the window shows or uses what it read when there is
// something, and reads again at the next load or watch. Each caller says why nothing is right
// there. Writes never go through here: their failures reach the owner.
template <typename Result, typename Read> Result readOrEmpty(Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (const std::exception&) {
        return Result{};
    }
}

// The same read on one of the workers.
template <typename Result, typename Read> auto readOrEmpty(WorkerPool& workers, Read read) {
    return workers.run([read = std::move(read)]() -> Result { return readOrEmpty<Result>(read); });
}

} // namespace lumo
