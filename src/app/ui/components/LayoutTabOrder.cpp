#include "app/ui/components/LayoutTabOrder.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <set>

namespace lumo {

namespace {

bool tabOrderTakesTab(const QWidget& widget) {
    return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isEnabled() &&
           !widget.focusProxy() && widget.isVisible();
}

void tabOrderVisit(QWidget& widget, std::vector<QWidget*>& order);

void tabOrderVisitLayout(QLayout& layout, std::vector<QWidget*>& order, std::set<QWidget*>& held) {
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem* item = layout.itemAt(index);
        if (QWidget* child = item->widget()) {
            held.insert(child);
            tabOrderVisit(*child, order);
        } else if (QLayout* inner = item->layout()) {
            tabOrderVisitLayout(*inner, order, held);
        }
    }
}

// Every shown widget from `widget` down, the widget first, then what its layout holds in the
// layout's order, then its other children in the order they were made.
void tabOrderVisit(QWidget& widget, std::vector<QWidget*>& order) {
    if (!widget.isVisible()) return;
    order.push_back(&widget);
    std::set<QWidget*> held;
    if (QLayout* layout = widget.layout()) tabOrderVisitLayout(*layout, order, held);
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !held.contains(child)) tabOrderVisit(*child, order);
    }
}

} // namespace

std::vector<QWidget*> LayoutTabOrder::stops(QWidget& root) {
    std::vector<QWidget*> order;
    tabOrderVisit(root, order);
    std::erase_if(order, [](QWidget* widget) { return !tabOrderTakesTab(*widget); });
    return order;
}

bool LayoutTabOrder::move(QWidget& root, bool next) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !root.isAncestorOf(focused)) return false;
    std::vector<QWidget*> order;
    tabOrderVisit(root, order);
    // A widget focused by a click that Tab doesn't stop on moves on from where it stands.
    const auto at = std::find(order.begin(), order.end(), focused);
    if (at == order.end()) return false;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (next) {
        const auto found = std::find_if(at + 1, order.end(), [](QWidget* widget) { return tabOrderTakesTab(*widget); });
        if (found != order.end()) {
            (*found)->setFocus(reason);
            return true;
        }
    } else {
        const auto before = std::make_reverse_iterator(at);
        const auto found = std::find_if(before, order.rend(), [](QWidget* widget) { return tabOrderTakesTab(*widget); });
        if (found != order.rend()) {
            (*found)->setFocus(reason);
            return true;
        }
    }
    // Past the last stop (or before the first), the window's own chain goes on outside `root`.
    for (QWidget* outside = next ? focused->nextInFocusChain() : focused->previousInFocusChain();
         outside && outside != focused; outside = next ? outside->nextInFocusChain() : outside->previousInFocusChain()) {
        if (outside->window() == root.window() && !root.isAncestorOf(outside) && outside != &root &&
            tabOrderTakesTab(*outside)) {
            outside->setFocus(reason);
            return true;
        }
    }
    return false;
}

} // namespace lumo
