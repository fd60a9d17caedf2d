// Taking an in-app purchase out of an unsent review submission, so App Store Connect accepts its
// text again.
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PricingModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"

namespace lumo {

QCoro::Task<> PricingModel::takePurchaseOutOfReview(ASCPurchase purchase) {
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!asc || !ctx_.listing || ctx_.busy) co_return;
    const std::string ascAppID = ctx_.listing->app.id;
    const SelectionTicket ticket = ctx_.selectionTicket();
    ctx_.setBusy("Taking " + purchase.referenceName + " out of the unsent review submission…");
    int removed = 0;
    try {
        removed = co_await ctx_.workers.run(
            [&asc, &ascAppID, &purchase] { return asc->unqueuePurchase(ascAppID, purchase.id); });
    } catch (const std::exception& error) {
        ctx_.setBusy(std::nullopt);
        ctx_.setMessage("Couldn't take " + purchase.referenceName + " out: " + error.what());
        co_return;
    }
    ctx_.setBusy(std::nullopt);
    // The listing reload is of the app the purchase belongs to only while it is still selected.
    if (ticket.current()) co_await ctx_.loadListing();
    ctx_.setMessage(removed > 0
                        ? purchase.referenceName +
                              " can take new text now. Add it back to the version when you submit for review."
                        : purchase.referenceName + " wasn't in an unsent review submission.");
}

} // namespace lumo
