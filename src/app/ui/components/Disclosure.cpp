#include "app/ui/components/Disclosure.h"

#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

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
        chevron_ = new TurningChevron(12, ColorToken::secondaryText, this);
        row->addWidget(chevron_, 0, Qt::AlignVCenter);
        label_ = new ThemedLabel(text, ColorToken::text, Theme::font(TextStyle::body), this);
        row->addWidget(label_, 1);
        connect(this, &QAbstractButton::clicked, this, [this] { owner_.setExpanded(!owner_.isExpanded()); });
    }
    TurningChevron& chevron() { return *chevron_; }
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
    TurningChevron* chevron_;
    ThemedLabel* label_;
};

Disclosure::Disclosure(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new Header(*this, label);
    label_ = &header_->label();
    column->addWidget(header_);
    // The gap under the header opens with the content.
    box_ = new ExpandBox(content_, this);
    box_->setContentsMargins(0, 6, 0, 0);
    column->addWidget(box_);
}

QWidget& Disclosure::header() {
    return *header_;
}

void Disclosure::setExpanded(bool expanded, bool animated) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    header_->chevron().setOpen(expanded, animated);
    box_->setOpen(expanded, animated);
    Q_EMIT expandedChanged(expanded);
}

} // namespace lumo
