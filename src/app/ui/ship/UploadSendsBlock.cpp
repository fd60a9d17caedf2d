#include "app/ui/ship/UploadSendsBlock.h"

#include "app/model/UploadPreview.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/RequestRows.h"
#include "publish/UploadStep.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
        if (text().isEmpty()) setText(QString::fromStdString(UploadPreview::countryList(codes_)));
        ThemedLabel::showEvent(event);
    }

private:
    std::vector<std::string> codes_;
};

QFont monospacedCaption() {
    QFont font = Theme::font(TextStyle::caption);
    font.setFamily("monospace");
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

UploadSendsBlock::UploadSendsBlock(const std::vector<UploadStep>& steps,
                                   const std::vector<std::string>& blockers, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemedLabel(tr("What Upload sends"), ColorToken::text,
                                      Theme::font(TextStyle::headline, QFont::DemiBold), this));
    if (steps.empty()) {
        layout->addWidget(
            new ThemedLabel(QString::fromStdString(UploadPreview::nothingText(!blockers.empty())),
                            ColorToken::secondaryText, this));
    }
    requests_ = new RequestRows(this);
    requests_->setSteps(UploadPreview::requestSteps(steps));
    requests_->setVisible(requests_->rowCount() > 0);
    layout->addWidget(requests_);
    addPriceGroups(steps);
}

void UploadSendsBlock::addPriceGroups(const std::vector<UploadStep>& steps) {
    for (const auto& group : UploadPreview::priceGroups(steps)) {
        auto* disclosure =
            new Disclosure(QString::fromStdString(UploadPreview::priceGroupTitle(group)),
                           new PriceGroupCountries(UploadPreview::priceGroupCodes(group)), this);
        disclosure->label().setFont(Theme::font(TextStyle::callout));
        // The header row: chevron, kind, title, then the number of requests at its end.
        auto* header = static_cast<QHBoxLayout*>(disclosure->header().layout());
        auto* kind = new ThemedLabel(tr("Price"), ColorToken::text, Theme::font(TextStyle::caption), this);
        kind->setFixedWidth(44);
        header->insertWidget(1, kind);
        header->addWidget(new ThemedLabel(QString::fromStdString(UploadPreview::priceGroupRequests(group)),
                                          ColorToken::faintText, monospacedCaption(), this));
        layout()->addWidget(disclosure);
    }
}

} // namespace lumo
