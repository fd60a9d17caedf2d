/*
 * Shows a strip of stage cells, each a coloured capsule over a name, and beneath it one detail row
 * whose parts come and go. The constructor builds every widget once; show() then only changes
 * states, texts, spacing and visibility. It asks CycleTimelineTexts for the current stage and
 * hands each cell its state, then fills the row from the detail returned for the same cycle. What
 * counts as current and what the row says are settled there, while colours and visible parts are
 * chosen here.
 */
#include "app/ui/overview/CycleTimeline.h"

#include "app/model/overview/CycleTimelineTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The capsule over a stage name: full for done, softer for now, the border colour for later.
class StageCapsule : public QWidget {
public:
    explicit StageCapsule(QWidget* parent) : QWidget(parent) {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setState(CycleTimelineTexts::CellState state) {
        state_ = state;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The accent colour is the starting choice and stays for a finished stage; the two tests
        // below replace it for the current and the coming ones.
        QColor fill = Theme::color(ColorToken::accent);
        if (state_ == CycleTimelineTexts::CellState::now) fill = Theme::translucent(ColorToken::accent, 0.45);
        if (state_ == CycleTimelineTexts::CellState::toCome) fill = Theme::color(ColorToken::border);
        painter.setBrush(fill);
        // A radius of 2 is half the fixed height of 4, so both ends are full half circles.
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    CycleTimelineTexts::CellState state_ = CycleTimelineTexts::CellState::toCome;
};

} // namespace

class CycleTimeline::Cell : public QWidget {
public:
    Cell(const QString& name, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        capsule_ = new StageCapsule(this);
        column->addWidget(capsule_);
        name_ = new ThemedLabel(name, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
        column->addWidget(name_);
        Accessibility::makeOneElement(*this);
    }
    void setState(CycleTimelineTexts::CellState state) {
        const bool now = state == CycleTimelineTexts::CellState::now;
        capsule_->setState(state);
        name_->setFont(Theme::font(TextStyle::callout, now ? QFont::DemiBold : QFont::Normal));
        name_->setColorToken(now ? ColorToken::text : ColorToken::secondaryText);
        // Colour and weight say nothing to a screen reader, so the state is also set as the cell's
        // value and has to change together with them.
        Accessibility::setValue(*this, QString::fromStdString(CycleTimelineTexts::accessibilityValue(state)));
    }

private:
    StageCapsule* capsule_;
    ThemedLabel* name_;
};

CycleTimeline::CycleTimeline(const QStringList& stages, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(4);
    for (const QString& stage : stages) {
        auto* cell = new Cell(stage, this);
        // Equal stretch shares the width among the stages, and as only a vertical alignment is
        // given, each cell still fills its share.
        strip->addWidget(cell, 1, Qt::AlignTop);
        cells_.push_back(cell);
    }
    column->addLayout(strip);

    // A widget of its own rather than a bare layout, so that show() can hide the whole line and
    // hang one tooltip on it.
    detailRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(detailRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    bar_ = new Bar(std::nullopt, ColorToken::accent, QStringLiteral("—"), detailRow_);
    bar_->setFixedWidth(200);
    row->addWidget(bar_, 0, Qt::AlignVCenter);
    dot_ = new StatusDot(Tone::none, ColorToken::accent, detailRow_);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    detailText_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), detailRow_);
    detailText_->setWordWrap(true);
    row->addWidget(detailText_, 1);
    settlingInfo_ = new InfoTip(tr("After an update goes live, App Store ranks keep moving for 2 to 4 weeks. "
                                   "Lumo checks weekly and waits 4 weeks before comparing, so you judge the "
                                   "change on settled numbers."),
                                detailRow_);
    cycleInfo_ =
        new InfoTip(tr("Where the app is in Lumo's cycle: Research keywords → Publish a new listing → "
                       "Wait for ranks to settle → Compare before and after → Adjust. Lumo re-checks "
                       "every keyword about once a week while the app is open. Checks are spaced out "
                       "to respect Apple's limits."),
                    detailRow_);
    row->addWidget(settlingInfo_, 0, Qt::AlignVCenter);
    row->addWidget(cycleInfo_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(detailRow_);
}

void CycleTimeline::show(const std::optional<Cycle>& cycle, double now) {
    const size_t current = CycleTimelineTexts::currentCell(cycle);
    // cells_ holds plain QWidget pointers because Cell is defined only in this source file. The
    // cast is valid as long as the constructor puts nothing but Cells in the list.
    for (size_t i = 0; i < cells_.size(); ++i)
        static_cast<Cell*>(cells_[i])->setState(CycleTimelineTexts::cellState(i, current));

    const auto detail = CycleTimelineTexts::detail(cycle, now);
    detailRow_->setVisible(detail.has_value());
    // The hidden row keeps its former contents. That does no harm, since the next call with a
    // detail sets each part again.
    if (!detail) return;
    using Kind = CycleTimelineTexts::Detail::Kind;
    // The settling bar stands 10 from its text, the review dot 8, the next check's tip 6.
    const int spacing = detail->kind == Kind::settling ? 10 : detail->kind == Kind::inReview ? 8 : 6;
    // Relies on the constructor having given the row a QHBoxLayout.
    static_cast<QHBoxLayout*>(detailRow_->layout())->setSpacing(spacing);
    bar_->setVisible(detail->kind == Kind::settling);
    bar_->setValue(detail->progress);
    dot_->setVisible(detail->kind == Kind::inReview);
    // Tone::none brings no colour of its own here, so the accent is passed along; with another
    // tone the override is empty.
    dot_->setTone(detail->tone,
                  detail->tone == Tone::none ? std::optional(ColorToken::accent) : std::nullopt);
    detailText_->setText(QString::fromStdString(detail->text));
    // As wide as its one line at most, so the info tip follows the text rather than the row's end.
    detailText_->setMaximumWidth(detailText_->fontMetrics().horizontalAdvance(detailText_->text()) + 2);
    detailText_->setColorToken(detail->kind == Kind::inReview ? ColorToken::text : ColorToken::secondaryText);
    // At most one tip shows at a time, and neither while in review.
    settlingInfo_->setVisible(detail->kind == Kind::settling);
    cycleInfo_->setVisible(detail->kind == Kind::nextCheck);
    detailRow_->setToolTip(QString::fromStdString(detail->help));
}

} // namespace lumo
