/*
 * Holds which language's drafts are open and the latest computed overview, and signals when either
 * changes. refresh() gives each request a number and starts compute(), which copies its inputs,
 * builds the overview on a worker and stores it only if that number is still the newest.
 * toggleLanguage() and openRows() read the stored overview, so no language can open before one
 * exists.
 */
#include "app/model/apptext/AppTextScreenModel.h"

#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "apptext/AppStrings.h"
#include "store/StringDraft.h"
#include "store/StringReviewIndex.h"

namespace lumo {

AppTextScreenModel::AppTextScreenModel(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

void AppTextScreenModel::toggleLanguage(const std::string& language) {
    if (openLanguage_ == language) {
        closeLanguage();
        return;
    }
    const bool hasDrafts = overview_ && overview_->draftRows.contains(language);
    if (!hasDrafts) return;
    openLanguage_ = language;
    Q_EMIT openLanguageChanged();
}

void AppTextScreenModel::closeLanguage() {
    if (!openLanguage_) return;
    openLanguage_.reset();
    Q_EMIT openLanguageChanged();
}

const std::vector<AppTextDraftRow>& AppTextScreenModel::openRows() const {
    static const std::vector<AppTextDraftRow> none;
    // A language can stay open after a new overview has dropped its drafts, so a failed lookup is
    // a normal case and gives the shared empty list. Otherwise the reference points into overview_
    // and must not be kept across a refresh.
    if (!overview_ || !openLanguage_) return none;
    const auto found = overview_->draftRows.find(*openLanguage_);
    return found == overview_->draftRows.end() ? none : found->second;
}

void AppTextScreenModel::refresh() {
    // Raising the number makes every computation still running stale.
    compute(this, ++generation_);
}

QCoro::Task<> AppTextScreenModel::compute(QPointer<AppTextScreenModel> self, uint64_t generation) {
    AppModel& model = self->model_;
    std::shared_ptr<const AppStrings> strings = model.appText().catalog();
    if (!strings) {
        self->overview_.reset();
        Q_EMIT self->overviewChanged();
        co_return;
    }
    // Copies held by the frame: the model's fields may change while the worker reads them. The
    // lambda captures references only, as a temporary with owning captures inside co_await is
    // destroyed twice by the compiler we build with.
    const std::vector<std::string> rows = model.appText().appTextRows();
    const std::vector<StringDraft> drafts = model.appText().stringDrafts();
    const StringReviewIndex reviews = model.appText().stringReviewIndex();
    AppTextOverview overview = co_await model.workers().run([&strings, &rows, &drafts, &reviews] {
        return AppTextOverview::make(*strings, rows, drafts, reviews);
    });
    // self is tested first because the object may have been destroyed during the await, and
    // reading generation_ would then be invalid.
    if (!self || self->generation_ != generation) co_return;
    self->overview_ = std::move(overview);
    Q_EMIT self->overviewChanged();
}

} // namespace lumo
