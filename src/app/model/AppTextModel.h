#pragma once

#include "app/model/ConcernModel.h"
#include "app/model/SelectionTicket.h"
#include "apptext/AppTextHints.h"
#include "apptext/AppTextWriteResult.h"
#include "apptext/WorkSize.h"
#include "store/Review.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class ConnectionsModel;
class KeywordsModel;
class PortfolioModel;
class ShipModel;
struct ModelContext;

class AppStrings;

// The selected app's own interface strings: its string source (a String Catalog or an Xcode project)
// with its hints and size of work, the string drafts with their reviews, and what writing them
// into the project left. Screens read it and call its operations, which write it; the catalog load
// also gives the keywords their reviews, which the drafts are judged against whenever they change.
class AppTextModel : public ConcernModel {
    Q_OBJECT
public:
    // `developerFolder` is where the app's Xcode project is looked for; empty for "Developer" in the
    // home folder.
    AppTextModel(const ModelContext& context, const ConnectionsModel& connections, PortfolioModel& portfolio,
                 KeywordsModel& keywords, ShipModel& ship, std::string developerFolder);

    // The selected app's string source; a snapshot, so every write announces.
    const std::shared_ptr<const AppStrings>& catalog() const { return catalog_; }
    const std::optional<std::string>& catalogError() const { return catalogError_; }
    bool catalogLoading() const { return catalogLoading_; }
    // The app the string source was last looked up for.
    const std::optional<std::string>& catalogChecked() const { return catalogChecked_; }
    const std::optional<AppTextHints::Check>& textHints() const { return textHints_; }
    const std::optional<WorkSize>& workSize() const { return workSize_; }
    const std::set<std::string>& acceptedHints() const { return acceptedHints_; }
    const std::vector<AppTextWriteResult>& stringWriteProblems() const { return stringWriteProblems_; }
    const std::vector<StringDraft>& stringDrafts() const { return stringDrafts_; }
    const StringReviewIndex& stringReviewIndex() const { return stringReviewIndex_; }
    // The drafts whose independent review passed.
    const std::vector<StringDraft>& passedStringDrafts() const { return passedStringDrafts_; }
    const std::optional<std::string>& suggestedProject() const { return suggestedProject_; }

    // --- The string catalog, its hints and drafts (AppTextModelCatalog.cpp, AppTextModelSource.cpp) ---
    QCoro::Task<> loadStringCatalog();
    // The languages the app text step lists, and those the string source is asked to export.
    std::vector<std::string> appTextRows() const;
    std::vector<std::string> stringExportLanguages() const;
    // Ends a catalog load made for the app: marks it checked only while it is still selected.
    void finishCatalogCheck(const std::string& appID);
    // Keeps the chosen String Catalog, Xcode project or workspace and loads it.
    QCoro::Task<> setStringCatalog(std::string path);
    QCoro::Task<> acceptTextHint(AppTextHints::Example hint);

    // --- Writing translations into the project (AppTextModelTranslations.cpp) ---
    QCoro::Task<> writeTranslations();
    // Discards the drafts of one language and reloads the app text.
    QCoro::Task<> deleteStringDrafts(std::string language);

private:
    friend class AppModel;
    friend class ModelStaging;

    // Whether the catalog load numbered `load` is still the newest and its app still selected.
    bool ownsCatalogLoad(const SelectionTicket& ticket, uint64_t load) const;
    // Offers the app's Xcode project found by its bundle id as `suggestedProject`.
    QCoro::Task<> suggestProject(std::string appID, SelectionTicket ticket, uint64_t load);

    void setCatalog(std::shared_ptr<const AppStrings> value) {
        replace(catalog_, std::move(value), ModelField::catalog);
    }
    void setCatalogError(std::optional<std::string> value) {
        assign(catalogError_, std::move(value), ModelField::catalogError);
    }
    void setCatalogLoading(bool value) { assign(catalogLoading_, value, ModelField::catalogLoading); }
    void setCatalogChecked(std::optional<std::string> value) {
        assign(catalogChecked_, std::move(value), ModelField::catalogChecked);
    }
    void setTextHints(std::optional<AppTextHints::Check> value) {
        replace(textHints_, std::move(value), ModelField::textHints);
    }
    void setWorkSize(std::optional<WorkSize> value) { assign(workSize_, std::move(value), ModelField::workSize); }
    void setAcceptedHints(std::set<std::string> value) {
        assign(acceptedHints_, std::move(value), ModelField::acceptedHints);
    }
    void setStringWriteProblems(std::vector<AppTextWriteResult> value) {
        assign(stringWriteProblems_, std::move(value), ModelField::stringWriteProblems);
    }
    // The drafts, judged against the reviews last given.
    void setStringDrafts(std::vector<StringDraft> value);
    // The app's reviews changed: the drafts are judged anew.
    void reviewsChanged(const std::vector<Review>& reviews);
    void setSuggestedProject(std::optional<std::string> value) {
        assign(suggestedProject_, std::move(value), ModelField::suggestedProject);
    }
    void judgeDrafts();

    const ModelContext& ctx_;
    const ConnectionsModel& connections_;
    PortfolioModel& portfolio_;
    KeywordsModel& keywords_;
    ShipModel& ship_;
    std::string developerFolder_;
    uint64_t catalogLoad_ = 0; // the newest catalog load owns the app text area

    std::shared_ptr<const AppStrings> catalog_;
    std::optional<std::string> catalogError_;
    bool catalogLoading_ = false;
    std::optional<std::string> catalogChecked_;
    std::optional<AppTextHints::Check> textHints_;
    std::optional<WorkSize> workSize_;
    std::set<std::string> acceptedHints_;
    std::vector<AppTextWriteResult> stringWriteProblems_;
    std::vector<StringDraft> stringDrafts_;
    StringReviewIndex stringReviewIndex_;
    std::vector<StringDraft> passedStringDrafts_;
    std::optional<std::string> suggestedProject_;
};

} // namespace lumo
