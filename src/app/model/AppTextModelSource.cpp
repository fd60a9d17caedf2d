// The app text step's small operations: which languages it lists and asks the string source for,
// choosing the string source and accepting a source hint.
#include "app/model/AppTextModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ShipModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppStrings.h"
#include "apptext/StringCatalog.h"
#include "base/Text.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The listing's locales, then the drafts' locales, in their orders.
std::vector<std::string> appTextLocales(const std::optional<ASCListing>& listing,
                                        const std::vector<Proposal>& proposals) {
    // A locale found in both lists is added twice: a listing with en-US and de-DE plus a proposal
    // for de-DE gives en-US, de-DE, de-DE.
    std::vector<std::string> locales;
    if (listing)
        for (const ListingText& language : listing->languages)
            locales.push_back(language.locale);
    for (const Proposal& proposal : proposals)
        locales.push_back(proposal.locale);
    return locales;
}

} // namespace

// Without an open source there is nothing to match against, so the list is empty. The languages
// that have string drafts are handed over separately from the locales.
std::vector<std::string> AppTextModel::appTextRows() const {
    if (!catalog()) return {};
    std::vector<std::string> drafted;
    for (const StringDraft& draft : stringDrafts())
        drafted.push_back(draft.language);
    return AppStrings::matchLanguages(*catalog(), appTextLocales(ctx_.listing, keywords_.proposals()),
                                      drafted);
}

// Needs no open source, because loadStringCatalog calls it to learn which languages to open the
// source with. It must run after the drafts are set there, or their languages would be missing.
// Locales go through catalogLanguage, while a draft's language is passed on as it is, and repeats
// are kept.
std::vector<std::string> AppTextModel::stringExportLanguages() const {
    std::vector<std::string> languages;
    for (const std::string& locale : appTextLocales(ctx_.listing, keywords_.proposals()))
        languages.push_back(catalogLanguage(locale));
    for (const StringDraft& draft : stringDrafts())
        languages.push_back(draft.language);
    return languages;
}

QCoro::Task<> AppTextModel::setStringCatalog(std::string path) {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    // Taken before the hop to the worker, so the saved time is that of the choice and not of the
    // moment the write got its turn.
    const double now = ctx_.schedule.now();
    try {
        co_await ctx_.workers.inOrder([store, &appID, &path, now] {
            store->setAppSetting(appID, ScreenshotPlanner::stringCatalogKey, path, now);
        });
    } catch (const std::exception& error) {
        ctx_.setMessage("Couldn't save " + path + " as the app's text; choose it again. " + error.what());
        // Ends before any reload, so the source shown until now stays on screen when the save
        // failed.
        co_return;
    }
    if (!ticket.current()) co_return;
    // The path is saved under the screenshot planner's key, so the screenshot folder is loaded
    // again too. The selection is checked before each of the two loads because loadStringCatalog
    // reads the selected app afresh, and would otherwise reload an app this choice wasn't made
    // for.
    co_await ship_.loadScreenshotFolder();
    if (!ticket.current()) co_return;
    co_await loadStringCatalog();
}

QCoro::Task<> AppTextModel::acceptTextHint(AppTextHints::Example hint) {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    const std::set<std::string> before = acceptedHints();
    std::set<std::string> shown = before;
    shown.insert(hint.location());
    // Shown at once, before the store has it; `before` is kept to put the old set back if the
    // write fails.
    setAcceptedHints(shown);
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    const std::string location = hint.location();
    // Merged with the stored set in one transaction, so a hint an agent accepted meanwhile stays.
    try {
        std::set<std::string> merged = co_await ctx_.workers.inOrder([store, &appID, &location, now] {
            return store->transaction([&] {
                std::set<std::string> accepted =
                    AppTextHints::acceptedKeys(store->appSetting(appID, AppTextHints::acceptedSetting));
                accepted.insert(location);
                // A std::set is already in ascending byte order.
                store->setAppSetting(
                    appID, AppTextHints::acceptedSetting,
                    Text::joined(std::vector<std::string>(accepted.begin(), accepted.end()), "\n"), now);
                return accepted;
            });
        });
        // The stored set replaces the one shown early. With A shown, A and C stored and B
        // accepted, the screen has A and B first, then A, B and C.
        if (ticket.current()) setAcceptedHints(std::move(merged));
    } catch (const std::exception& error) {
        // The set is put back only while the same app is selected, since the field belongs to the
        // selected app; the message appears either way.
        if (ticket.current()) setAcceptedHints(before);
        ctx_.setMessage("Couldn't save " + location + " as fine untranslated; accept it again. " +
                        error.what());
    }
    portfolio_.noteStoreChanged();
}

} // namespace lumo
