/*
 * Puts one proposal back to draft in the store, then reloads the selected app so its lists show
 * the change.
 */
#include "app/model/AppModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

QCoro::Task<> AppModel::moveBackToDraft(Proposal proposal) {
    if (refusedWhileUploading(proposal.appID)) co_return;
    // Taken before the await, so a selection change during the write skips the reload.
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    try {
        co_await workers_->run([store, &proposal] { store->decideProposal(proposal.id, "draft"); });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't move the draft back. ") + error.what());
        co_return;
    }
    if (ticket.current()) co_await loadSelectedApp();
}

} // namespace lumo
