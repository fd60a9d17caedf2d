// The app text step's small operations: which languages it lists and asks the string source for,
// choosing the string source, accepting a source hint, and the app's texts that end in an ellipsis.
#include "app/model/AppModel.h"
#include "app/model/ShipModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppStrings.h"
#include "apptext/StringCatalog.h"
#include "base/Text.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The listing's locales, then the drafts' locales, in their orders.
std::vector<std::string> appTextLocales(const std::optional<ASCListing>& listing,
                                        const std::vector<Proposal>& proposals) {
    // Duplicates are kept: a listing in en-US and de-DE with a draft for de-DE gives en-US, de-DE,
    // de-DE. Without a listing only the drafts' locales come back.
    std::vector<std::string> locales;
    if (listing)
        for (const ListingText& language : listing->languages)
            locales.push_back(language.locale);
    for (const Proposal& proposal : proposals)
        locales.push_back(proposal.locale);
    return locales;
}

} // namespace

// Matches the catalog against the listing and proposal locales, passing the languages that already
// have string drafts separately. Without a loaded catalog there is nothing to match, so the list
// is empty.
std::vector<std::string> AppModel::appTextRows() const {
    if (!appText_->catalog()) return {};
    std::vector<std::string> drafted;
    for (const StringDraft& draft : appText_->stringDrafts())
        drafted.push_back(draft.language);
    return AppStrings::matchLanguages(*appText_->catalog(), appTextLocales(listing_, keywords_->proposals()),
                                      drafted);
}

// Unlike the rows, this needs no loaded catalog: locales are turned into catalog languages, while
// draft languages are added as they stand. The same language can appear more than once.
std::vector<std::string> AppModel::stringExportLanguages() const {
    std::vector<std::string> languages;
    for (const std::string& locale : appTextLocales(listing_, keywords_->proposals()))
        languages.push_back(catalogLanguage(locale));
    for (const StringDraft& draft : appText_->stringDrafts())
        languages.push_back(draft.language);
    return languages;
}

// Stores the path for the selected app first and reloads only once that write has succeeded, so a
// failed save leaves the loaded texts as they were.
QCoro::Task<> AppModel::setStringCatalog(std::string path) {
    if (!selectedAppID_) co_return;
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    const double now = schedule_.now();
    try {
        co_await workers_->inOrder([store, &appID, &path, now] {
            store->setAppSetting(appID, ScreenshotPlanner::stringCatalogKey, path, now);
        });
    } catch (const std::exception& error) {
        setMessage("Couldn't save " + path + " as the app's text; choose it again. " + error.what());
        co_return;
    }
    // The owner may select another app during either wait, and the reloads are given no app ID, so
    // the ticket is checked before each of them.
    if (!ticket.current()) co_return;
    co_await ship_->loadScreenshotFolder();
    if (!ticket.current()) co_return;
    co_await loadStringCatalog();
}

// Shows the hint as accepted at once, then saves it; the shown set is replaced by the merged
// stored one or, if the save throws, by the set from before.
QCoro::Task<> AppModel::acceptTextHint(AppTextHints::Example hint) {
    if (!selectedAppID_) co_return;
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    const std::set<std::string> before = appText_->acceptedHints();
    std::set<std::string> shown = before;
    shown.insert(hint.location());
    appText_->setAcceptedHints(shown);
    LumoStore* store = store_.get();
    const double now = schedule_.now();
    const std::string location = hint.location();
    // Merged with the stored set in one transaction, so a hint an agent accepted meanwhile stays.
    try {
        std::set<std::string> merged = co_await workers_->inOrder([store, &appID, &location, now] {
            return store->transaction([&] {
                std::set<std::string> accepted =
                    AppTextHints::acceptedKeys(store->appSetting(appID, AppTextHints::acceptedSetting));
                // With a stored, b added by an agent since the last load and c accepted here, the
                // setting becomes a, b, c, one per line.
                accepted.insert(location);
                // A std::set is already in ascending byte order.
                store->setAppSetting(appID, AppTextHints::acceptedSetting,
                                     Text::joined(std::vector<std::string>(accepted.begin(), accepted.end()), "\n"),
                                     now);
                return accepted;
            });
        });
        // Another app may be selected by now, so its hints are left alone; the write itself still
        // went to the app captured at the start.
        if (ticket.current()) appText_->setAcceptedHints(std::move(merged));
    } catch (const std::exception& error) {
        if (ticket.current()) appText_->setAcceptedHints(before);
        setMessage("Couldn't save " + location + " as fine untranslated; accept it again. " + error.what());
    }
    noteStoreChanged();
}

// An app without a stored catalog path, and a setting or scan that throws, give an empty set, so
// callers can't tell these cases from texts without an ellipsis.
QCoro::Task<std::set<std::string>> AppModel::ellipsisTextsOf(std::string appID) {
    LumoStore* store = store_.get();
    co_return co_await workers_->runLong([store, &appID] {
        try {
            const std::optional<std::string> path = store->appSetting(appID, ScreenshotPlanner::stringCatalogKey);
            if (!path) return std::set<std::string>{};
            return AppTextEllipses::scan(appID, path);
        } catch (const std::exception&) {
            return std::set<std::string>{};
        }
    });
}

} // namespace lumo
