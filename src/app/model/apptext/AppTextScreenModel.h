#pragma once

#include "app/model/apptext/AppTextOverview.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace lumo {

class AppModel;

// The app text step's state: the open language and the overview of the kept strings, computed on
// the model's workers whenever the strings, drafts or reviews change. A result that arrives after a
// newer request, or after the screen went, is dropped.
class AppTextScreenModel : public QObject {
    Q_OBJECT
public:
    explicit AppTextScreenModel(AppModel& model, QObject* parent = nullptr);

    // None until the first computation of the loaded strings ends.
    const std::optional<AppTextOverview>& overview() const { return overview_; }
    const std::optional<std::string>& openLanguage() const { return openLanguage_; }
    // Opens the language's drafts, or closes them when open; a language without drafts stays shut.
    void toggleLanguage(const std::string& language);
    void closeLanguage();
    // The open language's drafts, empty when none is open or it has none.
    const std::vector<AppTextDraftRow>& openRows() const;
    // Computes the overview again from the model's kept strings.
    void refresh();

Q_SIGNALS:
    void overviewChanged();
    void openLanguageChanged();

private:
    static QCoro::Task<> compute(QPointer<AppTextScreenModel> self, uint64_t generation);

    AppModel& model_;
    std::optional<AppTextOverview> overview_;
    std::optional<std::string> openLanguage_;
    uint64_t generation_ = 0;
};

} // namespace lumo
