#pragma once

#include "app/model/ConcernModel.h"
#include "apptext/AppTextHints.h"
#include "apptext/AppTextWriteResult.h"
#include "apptext/WorkSize.h"
#include "store/Review.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;

// The selected app's own interface strings: its string source (a String Catalog or an Xcode project)
// with its hints and size of work, the string drafts with their reviews, and what writing them
// into the project left. Screens read it; the AppModel's operations write it.
class AppTextModel : public ConcernModel {
    Q_OBJECT
public:
    using ConcernModel::ConcernModel;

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

private:
    friend class AppModel;
    friend class ModelStaging;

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
