/*
 * Draws keyword ranks as a bar of coloured segments with a legend beneath. A call to show() counts
 * the statuses once, gives a copy of those counts to the bar and builds the legend from the same
 * bands, so the two agree. Bands without keywords are skipped in both places. Bar and legend
 * squares take their colour from bandColor(), and the bar's painting and tooltips share one
 * segment calculation, so a tip matches what lies under the pointer.
 */
#include "app/ui/overview/RankBands.h"

#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString tipOf(const RankBandCounts::Band& band) {
    return QString::fromUtf8(band.label) + QStringLiteral(": ") + QString::number(band.count);
}

// A band's colour square, painted so it follows the appearance.
class Swatch : public QWidget {
public:
    Swatch(RankBandCounts::Band band, QWidget* parent) : QWidget(parent), band_(band) {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Asked for at paint time instead of being stored, so a repaint after a theme change picks
        // up the new colour.
        painter.setBrush(RankBands::bandColor(band_));
        painter.drawRoundedRect(rect(), 2, 2);
    }

private:
    RankBandCounts::Band band_;
};

} // namespace

// Segments are painted, not widgets, so the bar stays one widget however the counts fall.
class RankBands::Bar : public QWidget {
public:
    // Starts from the counts of an empty list, so the bar can be painted before show() is first
    // called.
    explicit Bar(QWidget* parent) : QWidget(parent), counts_(std::vector<KeywordStatus>{}) {
        setFixedHeight(14);
        // The layout decides the width, and segments() divides up whatever width the bar has at
        // that moment.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setCounts(RankBandCounts counts) {
        counts_ = std::move(counts);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const auto& [band, rect] : segments()) {
            painter.setBrush(bandColor(band));
            painter.drawRoundedRect(rect, 3, 3);
        }
    }

    bool event(QEvent* event) override {
        // Tooltips are answered here because the segments have no widgets of their own to carry
        // one; other events keep their usual handling.
        if (event->type() != QEvent::ToolTip) return QWidget::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& [band, rect] : segments())
            if (rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), tipOf(band), this);
                return true;
            }
        // The pointer is over a gap or an empty stretch: hide the tip, or the last segment's text
        // would linger there.
        QToolTip::hideText();
        return true;
    }

private:
    // Lays the segments out from the left with 2 pixels between neighbours. With widths 100 and
    // 50, the first covers 0 to 100 and the second starts at 102. A skipped band adds neither
    // width nor gap. Nothing is cached, so a resize needs no extra handling.
    std::vector<std::pair<RankBandCounts::Band, QRectF>> segments() const {
        std::vector<std::pair<RankBandCounts::Band, QRectF>> out;
        double x = 0;
        for (const auto& band : counts_.bands) {
            if (band.count <= 0) continue;
            const double width = RankBandCounts::segmentWidth(band.count, counts_.total(), this->width());
            out.emplace_back(band, QRectF(x, 0, width, height()));
            x += width + 2;
        }
        return out;
    }

    RankBandCounts counts_;
};

QColor RankBands::bandColor(const RankBandCounts::Band& band) {
    // A band without a tone gets the border colour, and its opacity is not used.
    return band.tone == Tone::none ? Theme::color(ColorToken::border)
                                   : Theme::toneFill(band.tone, band.opacity);
}

RankBands::RankBands(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    bar_ = new Bar(this);
    column->addWidget(bar_);
    legend_ = new QWidget(this);
    new FlowLayout(12, legend_);
    column->addWidget(legend_);
}

// This overload hides QWidget::show(), so use setVisible(true) to make the widget itself visible.
void RankBands::show(const std::vector<KeywordStatus>& statuses) {
    const RankBandCounts counts(statuses);
    bar_->setCounts(counts);
    // The legend is a handful of items: it is laid out afresh rather than matched up.
    for (QWidget* item : legend_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete item;
    for (const auto& band : counts.bands) {
        if (band.count <= 0) continue;
        auto* item = new QWidget(legend_);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        row->addWidget(new Swatch(band, item), 0, Qt::AlignVCenter);
        row->addWidget(new ThemedLabel(QString::fromUtf8(band.label), ColorToken::secondaryText,
                                       Theme::font(TextStyle::caption), item));
        row->addWidget(new ThemedLabel(QString::number(band.count), ColorToken::text,
                                       Theme::tabularFont(TextStyle::caption, QFont::DemiBold), item));
        legend_->layout()->addWidget(item);
        // A child made under an already visible parent starts out hidden, and layouts pass over
        // hidden widgets.
        item->show();
    }
}

} // namespace lumo
