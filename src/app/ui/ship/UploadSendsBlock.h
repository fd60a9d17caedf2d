#pragma once

#include <QWidget>
#include <string>
#include <vector>

namespace lumo {

class RequestRows;
struct UploadStep;

// "What Upload sends": the plan's requests in order, with each product's per-country price
// requests folded into one line that opens onto its countries.
class UploadSendsBlock : public QWidget {
    Q_OBJECT
public:
    UploadSendsBlock(const std::vector<UploadStep>& steps, const std::vector<std::string>& blockers,
                     QWidget* parent = nullptr);
    RequestRows& requests() { return *requests_; }

private:
    void addPriceGroups(const std::vector<UploadStep>& steps);

    RequestRows* requests_;
};

} // namespace lumo
