#include "app/ui/components/Disclosure.h"

#include "app/ui/components/FocusRing.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace lumo {

namespace {

// The chevron, pointing right when closed and down when open (`turn` from 0 to 1).
class DisclosureChevron : public QWidget {
public:
    explicit DisclosureChevron(QWidget* parent) : QWidget(parent) {
        setFixedSize(12, 12);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTurn(double turn) {
        turn_ = turn;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(90 * turn_);
        QPainterPath chevron;
        chevron.moveTo(-1.8, -3.6);
        chevron.lineTo(2.0, 0);
        chevron.lineTo(-1.8, 3.6);
        painter.setPen(
            QPen(Theme::color(ColorToken::secondaryText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(chevron);
    }

private:
    double turn_ = 0;
};

} // namespace

// The whole label row is the button: the pointer, Tab then Space or Enter, and screen readers,
// which read it by its label.
class Disclosure::Header : public QAbstractButton {
public:
    Header(Disclosure& owner, const QString& text) : QAbstractButton(&owner), owner_(owner) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // A button's width never goes under its size hint; a row with a long elided summary in it
        // would keep the whole page that wide.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setText(text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(6);
        chevron_ = new DisclosureChevron(this);
        row->addWidget(chevron_, 0, Qt::AlignVCenter);
        label_ = new ThemedLabel(text, ColorToken::text, Theme::font(TextStyle::body), this);
        row->addWidget(label_, 1);
        connect(this, &QAbstractButton::clicked, this, [this] { owner_.setExpanded(!owner_.isExpanded()); });
    }
    DisclosureChevron& chevron() { return *chevron_; }
    ThemedLabel& label() { return *label_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter painter(this);
        paintFocusRing(painter, QRectF(rect()).adjusted(2, 1, -2, -1), 5);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Space is the button's own key; Enter opens and closes it too.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }

private:
    Disclosure& owner_;
    DisclosureChevron* chevron_;
    ThemedLabel* label_;
};

Disclosure::Disclosure(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    header_ = new Header(*this, label);
    label_ = &header_->label();
    column->addWidget(header_);
    content_->setParent(this);
    content_->setVisible(false);
    column->addWidget(content_);
}

QWidget& Disclosure::header() {
    return *header_;
}

void Disclosure::setExpanded(bool expanded, bool animated) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    if (animated && isVisible()) {
        const double from = expanded ? 0.0 : 1.0;
        Motion::run(header_, Motion::springy(), from, 1.0 - from,
                    [this](const QVariant& value) { header_->chevron().setTurn(value.toDouble()); });
        Motion::expand(*content_, expanded);
    } else {
        header_->chevron().setTurn(expanded ? 1 : 0);
        content_->setVisible(expanded);
    }
    Q_EMIT expandedChanged(expanded);
}

} // namespace lumo
