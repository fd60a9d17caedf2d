#pragma once

#include "app/model/runtime/WorkerPool.h"
#include "store/StoreError.h"

#include <exception>
#include <utility>

namespace lumo {

// A read whose failure shows as nothing: the window shows or uses what it read when there is
// something, and reads again at the next load or watch. Each caller says why nothing is right
// there. Writes never go through here: their failures reach the owner. A damaged store is no empty
// one: its error passes, for the window to say so (AppModel::mindingStoreDamage).
template <typename Result, typename Read> Result readOrEmpty(Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (const StoreError& error) {
        if (error.damage()) throw;
        return Result{};
    } catch (const std::exception&) {
        return Result{};
    }
}

// The same read on one of the workers.
template <typename Result, typename Read> auto readOrEmpty(WorkerPool& workers, Read read) {
    return workers.run([read = std::move(read)]() -> Result { return readOrEmpty<Result>(read); });
}

} // namespace lumo
