#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace lumo {

class PaintedActionList;

// One painted action as a screen reader sees it: a button with the action's name that can be
// pressed. It asks its list for everything, so it stays right when the list changes.
class PaintedActionAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedActionAccessible(PaintedActionList& list, int action);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<PaintedActionList> list_;
    int action_;
};

} // namespace lumo
