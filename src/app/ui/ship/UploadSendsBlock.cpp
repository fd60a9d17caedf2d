/*
 * Shows the steps of an upload plan as request rows and as price groups that open to their
 * countries. `showPlan` takes the plan and `showSentSteps` takes how many of its steps have gone
 * out. Both rest on each step's position in the whole plan, since the rows and groups are only
 * parts of it. `groupIndexes_`, `shownGroups_` and `groupCounts_` run in parallel, one entry per
 * price group.
 */
#include "app/ui/ship/UploadSendsBlock.h"

#include "app/model/ship/UploadPreview.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/RequestRows.h"
#include "publish/UploadStep.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// A product's countries, named only once the owner opens its group: a plan may price thousands.
// Shown before the opening measures it, so it opens to its full height.
class PriceGroupCountries : public ThemedLabel {
public:
    explicit PriceGroupCountries(std::vector<std::string> codes)
        : ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption)),
          codes_(std::move(codes)) {
        setWordWrap(true);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The empty text marks that the list hasn't been made yet, so later openings reuse it. It
        // is set before the base class handles the event.
        if (text().isEmpty()) setText(QString::fromStdString(UploadPreview::countryList(codes_)));
        ThemedLabel::showEvent(event);
    }

private:
    std::vector<std::string> codes_;
};

} // namespace

UploadSendsBlock::UploadSendsBlock(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemedLabel(tr("What Upload sends"), ColorToken::text,
                                      Theme::font(TextStyle::headline, QFont::DemiBold), this));
    nothing_ = new ThemedLabel({}, ColorToken::secondaryText, this);
    layout->addWidget(nothing_);
    requests_ = new RequestRows(this);
    layout->addWidget(requests_);
    priceGroups_ = new QWidget(this);
    auto* groups = new QVBoxLayout(priceGroups_);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(6);
    layout->addWidget(priceGroups_);
}

void UploadSendsBlock::showPlan(const std::vector<UploadStep>& steps,
                                const std::vector<std::string>& blockers) {
    nothing_->setVisible(steps.empty());
    if (steps.empty())
        nothing_->setText(QString::fromStdString(UploadPreview::nothingText(!blockers.empty())));
    // These point into `steps`, so subtracting its start gives the position in the plan. For
    // request, price, price, request the rows get 0 and 3.
    const auto requestSteps = UploadPreview::requestSteps(steps);
    std::vector<size_t> indexes;
    indexes.reserve(requestSteps.size());
    for (const auto* step : requestSteps)
        indexes.push_back(static_cast<size_t>(step - steps.data()));
    requests_->setSteps(requestSteps, indexes);
    requests_->setVisible(requests_->rowCount() > 0);
    showPriceGroups(steps);
    // New rows and groups know nothing of the progress, so the last count is applied again, after
    // both are in place.
    showSentSteps(sent_);
}

void UploadSendsBlock::showSentSteps(std::optional<size_t> sent) {
    sent_ = sent;
    requests_->setSentSteps(sent);
    for (size_t group = 0; group < groupCounts_.size(); ++group)
        groupCounts_[group]->setText(priceGroupCount(static_cast<int>(group)));
}

QString UploadSendsBlock::priceGroupCount(int group) const {
    const auto& indexes = groupIndexes_.at(static_cast<size_t>(group));
    if (!sent_) return QString::fromStdString(shownGroups_.at(static_cast<size_t>(group)).requests);
    // Counts the group's steps below the sent count: with positions 2, 5, 9 and 6 steps sent, the
    // first not below 6 is 9, giving "2 of 3 sent". The positions must be in ascending order for
    // this search.
    const auto sentCount = std::lower_bound(indexes.begin(), indexes.end(), *sent_) - indexes.begin();
    return tr("%1 of %2 sent").arg(sentCount).arg(indexes.size());
}

void UploadSendsBlock::showPriceGroups(const std::vector<UploadStep>& steps) {
    const auto groups = UploadPreview::priceGroups(steps);
    // Renewed even when the groups look the same, because their steps may have moved within the
    // plan.
    groupIndexes_.clear();
    for (const auto& group : groups) {
        auto& indexes = groupIndexes_.emplace_back();
        for (const auto* step : group.steps)
            indexes.push_back(static_cast<size_t>(step - steps.data()));
    }
    std::vector<ShownGroup> wanted;
    wanted.reserve(groups.size());
    for (const auto& group : groups)
        wanted.push_back({UploadPreview::priceGroupTitle(group), UploadPreview::priceGroupRequests(group),
                          UploadPreview::priceGroupCodes(group)});
    // Unchanged groups keep their widgets, so a group the owner has opened stays open.
    if (wanted == shownGroups_) return;
    shownGroups_ = std::move(wanted);
    auto* layout = priceGroups_->layout();
    // These pointers lead to labels inside the layout, so they are dropped before it is cleared.
    groupCounts_.clear();
    clearLayout(*layout);
    for (const auto& group : shownGroups_) {
        auto* disclosure = new Disclosure(QString::fromStdString(group.title),
                                          new PriceGroupCountries(group.codes), priceGroups_);
        disclosure->label().setFont(Theme::font(TextStyle::callout));
        // The header row: chevron, kind, title, then the number of requests at its end.
        auto* header = static_cast<QHBoxLayout*>(disclosure->header().layout());
        auto* kind =
            new ThemedLabel(tr("Price"), ColorToken::text, Theme::font(TextStyle::caption), disclosure);
        kind->setFixedWidth(44);
        header->insertWidget(1, kind);
        groupCounts_.push_back(new ThemedLabel(QString::fromStdString(group.requests), ColorToken::faintText,
                                               Theme::monospacedFont(TextStyle::caption), disclosure));
        header->addWidget(groupCounts_.back());
        layout->addWidget(disclosure);
    }
    priceGroups_->setVisible(!shownGroups_.empty());
}

} // namespace lumo
