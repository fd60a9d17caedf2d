#pragma once

// What assistive technology meets under a widget, for the window's tests: every element reached
// from the widget's accessible interface, as a screen reader walks it.

#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace lumo::testing {

// Calls `visit` for every shown element under `root`, depth first, in child order.
inline void walkSpoken(QWidget& root, const std::function<void(QAccessibleInterface&)>& visit) {
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* element) {
        if (!element || !element->isValid() || element->state().invisible) return;
        visit(*element);
        for (int i = 0; i < element->childCount(); ++i)
            walk(element->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&root));
}

// The names of every shown element under `root` that a screen reader would read.
inline QStringList spokenNames(QWidget& root) {
    QStringList names;
    walkSpoken(root, [&](QAccessibleInterface& element) {
        if (const QString name = element.text(QAccessible::Name); !name.isEmpty()) names << name;
    });
    return names;
}

// Every shown button under `root` that nothing names: its class (or its object's name).
inline QStringList unnamedButtons(QWidget& root) {
    QStringList unnamed;
    walkSpoken(root, [&](QAccessibleInterface& element) {
        const QAccessible::Role role = element.role();
        const bool button = role == QAccessible::Button || role == QAccessible::CheckBox ||
                            role == QAccessible::RadioButton || role == QAccessible::ButtonMenu;
        if (!button || !element.text(QAccessible::Name).trimmed().isEmpty()) return;
        const QObject* object = element.object();
        unnamed << (object ? object->objectName() + QLatin1Char('(') + object->metaObject()->className() +
                                 QLatin1Char(')')
                           : QStringLiteral("painted item"));
    });
    return unnamed;
}

} // namespace lumo::testing
