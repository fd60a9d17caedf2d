#pragma once

#include <QWidget>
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
    RequestRows& requests() { return *requests_; }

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
};

} // namespace lumo
