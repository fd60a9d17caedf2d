/*
 * Builds a row of checkable buttons and leaves the single choice to a QButtonGroup, which also
 * holds the state: chosen() asks the group. Each button's id is its index in the labels, so the
 * group's signals and lookups work in indexes. A click goes out as picked, while any change of the
 * checked segment, by click or by code, also moves the Tab stop.
 */
#include "app/ui/components/SegmentedPicker.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace lumo {

namespace {

// One segment of the row. It paints itself from its checked state and knows whether it stands at
// an end, as only the ends show round corners; a sole segment is both first and last.
class PickerSegment : public QAbstractButton {
public:
    PickerSegment(const QString& text, bool first, bool last, QWidget* parent)
        : QAbstractButton(parent), first_(first), last_(last) {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(TextStyle::callout, QFont::Medium));
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 24, 26}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so the one-pixel outline falls on whole pixels and is not blurred.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        const double radius = 6;
        // Only the outer ends are rounded.
        shape.addRoundedRect(box.adjusted(first_ ? 0 : -radius, 0, last_ ? 0 : radius, 0), radius, radius);
        // The shape of an inner segment reaches 6 pixels past the widget on each joined side.
        // Clipping there cuts off the round corners and leaves straight joins.
        painter.setClipRect(rect());
        painter.fillPath(shape, Theme::color(isChecked() ? ColorToken::accentStrong : ColorToken::surface));
        painter.setPen(QPen(Theme::color(isChecked() ? ColorToken::accentStrong : ColorToken::border), 1));
        painter.drawPath(shape);
        painter.setPen(isChecked() ? QColor(Qt::white) : Theme::color(ColorToken::text));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool first_;
    bool last_;
};

} // namespace

SegmentedPicker::SegmentedPicker(const std::vector<QString>& labels, int chosen, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    Accessibility::makeGroup(*this, {});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* segment = new PickerSegment(labels[i], i == 0, i + 1 == labels.size(), this);
        Accessibility::setRole(*segment, QAccessible::RadioButton);
        // Checked before the signals are connected, so the initial choice is not reported. An
        // index outside the labels checks nothing, and chosen() then gives -1.
        segment->setChecked(static_cast<int>(i) == chosen);
        group_->addButton(segment, static_cast<int>(i));
        row->addWidget(segment);
    }
    // idClicked comes only from clicks, so checking a segment in code does not emit picked.
    // idToggled comes for both.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::picked);
    connect(group_, &QButtonGroup::idToggled, this, &SegmentedPicker::keepTabOnChosen);
    keepTabOnChosen();
}

void SegmentedPicker::keepTabOnChosen() {
    // As radio buttons do: Tab reaches the chosen segment alone (the first while none is chosen),
    // and the arrows choose from there.
    const QList<QAbstractButton*> segments = group_->buttons();
    // value(0) gives null for a picker without labels; the loop below then has nothing to do.
    QAbstractButton* reached = group_->checkedButton() ? group_->checkedButton() : segments.value(0);
    for (QAbstractButton* segment : segments)
        segment->setFocusPolicy(segment == reached ? Qt::StrongFocus
                                                   : Qt::FocusPolicy(Qt::StrongFocus & ~Qt::TabFocus));
}

int SegmentedPicker::chosen() const {
    return group_->checkedId();
}

QAbstractButton& SegmentedPicker::segment(int index) {
    // The index must be that of a label: the group has no button for any other, and the result is
    // dereferenced unchecked.
    return *group_->button(index);
}

} // namespace lumo
