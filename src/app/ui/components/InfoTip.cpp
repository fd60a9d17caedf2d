/*
 * A click on the small symbol opens a popover with the explanation, and a click while it is
 * visible closes it. Assistive technology is shown two elements for the one widget: a group named
 * after the figure, and inside it a button that carries the focus and the press. A factory
 * installed with the first tip creates the group, and the group creates the button when first
 * asked for it. Both read their text and state from the live widget, and an accessible press ends
 * in toggle just as a mouse click does.
 */
#include "app/ui/components/InfoTip.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Popover.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString infoTipButtonName() {
    return QStringLiteral("What this means");
}

// The button itself, inside the group: what the tip is called, what it explains, and its press.
class InfoTipButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit InfoTipButtonAccessible(InfoTip& tip) : tip_(&tip) {}

    bool isValid() const override { return tip_ != nullptr; }
    // No object of its own: the widget already stands for the group, and this element is reached
    // only as the group's child.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    // Asking Qt for the widget's interface gives the group, which closes the loop between child
    // and parent.
    QAccessibleInterface* parent() const override {
        return tip_ ? QAccessible::queryAccessibleInterface(tip_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!tip_) return {};
        if (kind == QAccessible::Name) return infoTipButtonName();
        if (kind == QAccessible::Description) return tip_->explanation();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The button covers the whole tip, in screen coordinates as accessibility expects.
    QRect rect() const override {
        return tip_ ? QRect(tip_->mapToGlobal(QPoint(0, 0)), tip_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // The tip may be gone while this interface is still held, so it reports itself invalid
        // instead of reading the widget.
        if (!tip_) {
            state.invalid = true;
            return state;
        }
        state.invisible = !tip_->isVisible();
        state.disabled = !tip_->isEnabled();
        state.focusable = tip_->isEnabled() && tip_->focusPolicy() != Qt::NoFocus;
        state.focused = tip_->hasFocus();
        // Expandable, with expanded and collapsed as opposites, lets a screen reader tell whether
        // the explanation is showing.
        state.expandable = true;
        state.expanded = tip_->isOpen();
        state.collapsed = !tip_->isOpen();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the action interface is the second base, so its address differs from
        // that of this object, and the caller gets only a void pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Goes through click so that the clicked signal, and with it toggle, runs as for the
        // mouse.
        if (tip_ && name == pressAction() && tip_->isEnabled()) tip_->click();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null when the tip is destroyed; the methods that use it check for that first.
    QPointer<InfoTip> tip_;
};

// The tip as a group named by its figure, holding the button.
class InfoTipAccessible : public QAccessibleWidget {
public:
    explicit InfoTipAccessible(InfoTip& tip) : QAccessibleWidget(&tip, QAccessible::Grouping) {}
    ~InfoTipAccessible() override {
        // The button was registered separately under its own id, so it has to be deleted here
        // along with the group.
        if (button_) QAccessible::deleteAccessibleInterface(button_);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return tip().figure();
        // Read by a tile heard as one element, which the tip explains.
        if (kind == QAccessible::Description) return tip().explanation();
        return {};
    }
    // The widget holds the real focus, but the group gives it up here so that only the button
    // inside is reported as focusable or focused.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = false;
        state.focused = false;
        return state;
    }
    QStringList actionNames() const override { return {}; }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0) return nullptr;
        // Created on first use and then found by its id, so repeated calls return the same
        // element. The const_cast is there because a press has to act on the tip.
        if (!button_)
            button_ = QAccessible::registerAccessibleInterface(
                new InfoTipButtonAccessible(const_cast<InfoTip&>(tip())));
        return QAccessible::accessibleInterface(button_);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // An id of 0 means the button hasn't been created yet, and then nothing can be its index.
        return button_ && child == QAccessible::accessibleInterface(button_) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return rect().contains(x, y) ? child(0) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return tip().hasFocus() ? child(0) : nullptr; }

private:
    const InfoTip& tip() const { return *static_cast<const InfoTip*>(widget()); }

    // Mutable because the const child method fills it in; 0 until then.
    mutable QAccessible::Id button_ = 0;
};

// Qt offers every object to the factory; null for anything but a tip leaves it to the other
// factories.
QAccessibleInterface* infoTipAccessible(const QString&, QObject* object) {
    auto* tip = qobject_cast<InfoTip*>(object);
    return tip ? new InfoTipAccessible(*tip) : nullptr;
}

// The layout under `layout` that holds `widget` directly, if any.
QLayout* infoTipRowOf(QLayout& layout, const QWidget& widget) {
    // Searches depth first through nested layouts, but not into the layouts of child widgets. The
    // innermost layout is returned, so only items in the tip's own row count as its neighbours.
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (item->widget() == &widget) return &layout;
        if (QLayout* inner = item->layout())
            if (QLayout* found = infoTipRowOf(*inner, widget)) return found;
    }
    return nullptr;
}

} // namespace

InfoTip::InfoTip(const QString& text, QWidget* parent) : QAbstractButton(parent), text_(text) {
    // The static initialiser runs once however many tips are built, so the factory is installed a
    // single time.
    static const bool installed = [] {
        QAccessible::installFactory(&infoTipAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
    setToolTip(plainText(text));
    connect(this, &QAbstractButton::clicked, this, &InfoTip::toggle);
}

void InfoTip::setFigure(const QString& figure) {
    figure_ = figure;
}

// A figure that was set wins. Otherwise the row is walked up to the tip and the last usable text
// is kept: with labels "Views" and "120" before the tip, the result is "120". It is worked out at
// each call, so it follows label changes. Without a parent layout, or with nothing usable before
// the tip, it is empty.
QString InfoTip::figure() const {
    if (!figure_.isEmpty() || !parentWidget() || !parentWidget()->layout()) return figure_;
    QLayout* row = infoTipRowOf(*parentWidget()->layout(), *this);
    if (!row) return {};
    QString before;
    for (int index = 0; index < row->count(); ++index) {
        QWidget* item = row->itemAt(index)->widget();
        if (item == this) break;
        // Spacers and nested layouts have no widget, and hidden widgets aren't on screen to be
        // explained; neither replaces the text found so far.
        if (!item || item->isHidden()) continue;
        if (!item->accessibleName().isEmpty())
            before = item->accessibleName();
        else if (const auto* label = qobject_cast<const QLabel*>(item); label && !label->text().isEmpty())
            before = plainText(label->text());
    }
    return before;
}

void InfoTip::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    // A screen reader lands on the button inside, heard in its figure's group.
    Accessibility::announceFocusedItemAfterFocusIn(*this, [] { return 0; });
}

// A popover that is hidden or already destroyed counts as closed, so the next click opens a new
// one.
bool InfoTip::isOpen() const {
    return popover_ && popover_->isVisible();
}

void InfoTip::toggle() {
    if (isOpen()) {
        popover_->close();
        return;
    }
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(14, 14, 14, 14);
    auto* label = new ThemedLabel(text_, ColorToken::text, Theme::font(TextStyle::callout), body);
    label->setWordWrap(true);
    label->setFixedWidth(300);
    layout->addWidget(label);
    auto* popup = new Popover(*this, body);
    popup->open();
    popover_ = popup;
}

void InfoTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The inset leaves an 11 by 11 drawing in the 14 by 14 button.
    Symbols::paint(painter, QStringLiteral("info.circle"), QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5),
                   Theme::color(ColorToken::faintText));
}

} // namespace lumo
