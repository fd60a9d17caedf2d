// The review's country plan: which of the app's terms in a country break the listing language's
// local-word rule.
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/review/CountryPlan.h"
#include "app/model/runtime/WorkerPool.h"

namespace lumo {

QCoro::Task<std::optional<KeywordsModel::CountryEvidence>>
KeywordsModel::readCountryEvidence(std::string appID, std::string country, std::string locale) {
    const uint64_t read = ++countryEvidenceRead_;
    LumoStore* store = &ctx_.store;
    const std::vector<std::string> terms = CountryPlan::countryTerms(statuses(), country);
    // The inputs stay in this frame; the worker reads them by reference while the frame waits.
    CountryEvidence evidence = co_await ctx_.workers.run([store, &appID, &terms, &locale] {
        CountryEvidence found;
        try {
            found.flagged = CountryPlan::readFlagged(*store, appID, terms, locale);
        } catch (const std::exception& failure) {
            found.error = std::string("Couldn't read local keyword evidence. ") + failure.what();
        }
        return found;
    });
    if (read != countryEvidenceRead_) co_return std::nullopt;
    co_return evidence;
}

} // namespace lumo
