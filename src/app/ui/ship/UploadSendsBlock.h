#pragma once

#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

class RequestRows;
class ThemedLabel;
struct UploadStep;

// "What Upload sends": the plan's requests in order, with each product's per-country price
// requests folded into one line that opens onto its countries.
class UploadSendsBlock : public QWidget {
    Q_OBJECT
public:
    explicit UploadSendsBlock(QWidget* parent = nullptr);
    // Shows a plan in place: only the parts that differ from the plan shown are made anew.
    void showPlan(const std::vector<UploadStep>& steps, const std::vector<std::string>& blockers);
    // Where the upload run is in the shown plan: how many of its steps went out; none while no run
    // sends it.
    void showSentSteps(std::optional<size_t> sent);
    RequestRows& requests() { return *requests_; }
    // A price group's line: its number of requests, or while a run sends them, how many went out.
    QString priceGroupCount(int group) const;

private:
    void showPriceGroups(const std::vector<UploadStep>& steps);

    ThemedLabel* nothing_;
    RequestRows* requests_;
    QWidget* priceGroups_;
    // What each shown price group was made from, to keep the groups while they are unchanged.
    struct ShownGroup {
        std::string title;
        std::string requests;
        std::vector<std::string> codes;
        bool operator==(const ShownGroup&) const = default;
    };
    std::vector<ShownGroup> shownGroups_;
    std::vector<ThemedLabel*> groupCounts_;
    // Each shown price group's places in the plan, in plan order.
    std::vector<std::vector<size_t>> groupIndexes_;
    std::optional<size_t> sent_;
};

} // namespace lumo
