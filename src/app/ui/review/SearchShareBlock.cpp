/*
 * Shows how much of an app's visibility came from search. The constructor lays out empty labels,
 * the bar and the legend, and set() fills them and can be called again with newer numbers. It
 * takes the share and its texts from ReviewComparisons, and without a share it hides bar and
 * legend and shows a waiting sentence.
 */
#include "app/ui/review/SearchShareBlock.h"

#include "app/model/review/ReviewComparisons.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {
namespace {

const char* const searchShareExplanation = "Where the times people saw the app came from. App Store search "
                                           "means keyword ranks drive most of it; browse, "
                                           "other apps and the web are the rest.";

// Shared by the swatch and the bar, so the legend keeps the colour of the part it explains.
QColor restOfShareColor() {
    return Theme::translucent(ColorToken::faintText, 0.5);
}

// A 10-point rounded square in a colour.
class ShareSwatch : public QWidget {
public:
    explicit ShareSwatch(bool search) : search_(search) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(search_ ? Theme::color(ColorToken::accent) : restOfShareColor());
        painter.drawRoundedRect(rect(), 2, 2);
    }

private:
    bool search_;
};

// Hands the new label back through `text`, so that the block can keep it and set() can fill it
// later. The item gets its parent when it is added to the legend's layout.
QWidget* legendItem(bool search, ThemedLabel*& text) {
    auto* item = new QWidget;
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ShareSwatch(search), 0, Qt::AlignVCenter);
    text = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption));
    row->addWidget(text, 0, Qt::AlignVCenter);
    return item;
}

} // namespace

// The search part in the accent colour, a 2-point gap, the rest faint; never narrower than 2 points.
class SearchShareBlock::ShareBar : public QWidget {
public:
    ShareBar() { setFixedHeight(14); }
    void setShare(double share) {
        share_ = share;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        // The clip rounds the bar's outer corners, while the edges on either side of the gap stay
        // straight.
        painter.setClipPath(clip);
        const double width = rect().width();
        // The gap comes off the width before the share is applied. At width 202 and share 0.25,
        // search takes 50 points, the gap runs from 50 to 52 and the rest gets 150. A share of 0
        // still leaves a 2-point sliver.
        const double search = std::max(share_ * (width - 2), 2.0);
        painter.fillRect(QRectF(0, 0, search, height()), Theme::color(ColorToken::accent));
        // At share 1 nothing is left for this part, and the floor of 0 keeps a very narrow bar
        // from giving a negative width.
        painter.fillRect(QRectF(search + 2, 0, std::max(0.0, width - search - 2), height()),
                         restOfShareColor());
    }

private:
    double share_ = 0;
};

SearchShareBlock::SearchShareBlock(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    heading_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), this);
    headingRow->addWidget(heading_);
    headingRow->addWidget(new InfoTip(searchShareExplanation, this));
    headingRow->addStretch(1);
    layout->addLayout(headingRow);
    sentence_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::title3, QFont::DemiBold), this);
    sentence_->setWordWrap(true);
    layout->addWidget(sentence_);
    bar_ = new ShareBar;
    layout->addWidget(bar_);
    legend_ = new QWidget(this);
    auto* legend = new QHBoxLayout(legend_);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(14);
    legend->addWidget(legendItem(true, searchLegend_));
    legend->addWidget(legendItem(false, otherLegend_));
    legend->addStretch(1);
    layout->addWidget(legend_);
}

// One label serves both as the waiting line and as the result, so each branch sets its colour and
// font as well as its text. Otherwise the style of the earlier call would remain.
void SearchShareBlock::set(const VisibilityImpact* analysis, const std::string& appName) {
    heading_->setText(QString::fromStdString("Where people see " + appName));
    const auto share = ReviewComparisons::searchShare(analysis);
    bar_->setVisible(share.has_value());
    legend_->setVisible(share.has_value());
    // The bar and legend keep their old values here, which does not show because both were just
    // hidden.
    if (!share) {
        sentence_->setText(tr("Waiting for Apple's numbers."));
        sentence_->setColorToken(ColorToken::secondaryText);
        sentence_->setFont(Theme::font(TextStyle::body));
        return;
    }
    sentence_->setText(QString::fromStdString(share->sentence));
    sentence_->setColorToken(ColorToken::text);
    sentence_->setFont(Theme::font(TextStyle::title3, QFont::DemiBold));
    bar_->setShare(share->share);
    searchLegend_->setText(QString::fromStdString(share->searchLegend));
    otherLegend_->setText(QString::fromStdString(share->otherLegend));
}

} // namespace lumo
