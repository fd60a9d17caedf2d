#pragma once

#include <QPointer>
#include <QWidget>

namespace lumo {

// The focus ring around a widget that draws none of its own (a text a person reads, a table's
// cell): drawn just outside it while it holds the focus, over its neighbours, taking no clicks.
class FocusOutline : public QWidget {
    Q_OBJECT
public:
    // Rings `target` whenever it has the focus; once per widget.
    static void follow(QWidget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusOutline(QWidget& target);
    void place();

    QPointer<QWidget> target_;
};

} // namespace lumo
