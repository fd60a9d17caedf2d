#pragma once

#include "app/ui/components/Sheet.h"
#include "impact/CountryReview.h"
#include "impact/VisibilityImpact.h"
#include "store/TrackedApp.h"

#include <QString>
#include <optional>
#include <set>
#include <string>

class QComboBox;
class QVBoxLayout;

namespace lumo {

class AppModel;

// One country's keyword plan, over the window: how discovery and first downloads moved, the
// listing language to plan in, the terms that break the local-word rule there (read from the store
// on a worker), a suggested swap and a brief to copy for an agent. It writes nothing to the store.
class CountryPlanSheet : public Sheet {
    Q_OBJECT
public:
    CountryPlanSheet(QWidget& window, AppModel& model, const TrackedApp& app, const CountryReview& row,
                     const std::optional<VisibilityImpact>& visibility);

    std::optional<std::string> planLocale() const;
    void chooseLocale(const std::string& locale);
    // The folded flagged terms once read, none while reading or after a failure.
    const std::optional<std::set<std::string>>& flagged() const { return flagged_; }
    QString briefText() const;
    QString copyLabel() const;
    void copyBrief();

Q_SIGNALS:
    void evidenceRead();

private:
    void startRead();
    void rebuild();
    void addDownloads(QVBoxLayout& column);
    void addLocalePart(QVBoxLayout& column);
    void addPlan(QVBoxLayout& column, const std::string& locale);
    bool briefCopied() const;

    AppModel& model_;
    TrackedApp app_;
    CountryReview row_;
    std::optional<VisibilityImpact> visibility_;
    std::optional<std::string> selectedLocale_;
    std::optional<std::set<std::string>> flagged_;
    std::optional<std::string> readError_;
    std::optional<QString> copiedBrief_;
    QString brief_;
    bool showBrief_ = false;
    QComboBox* picker_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyArea_ = nullptr;
};

} // namespace lumo
