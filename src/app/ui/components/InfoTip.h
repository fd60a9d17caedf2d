#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace lumo {

// The small info button beside a figure: the explanation as its tooltip, and in a popover under
// the button while open (a second click, or a click outside, closes it).
class InfoTip : public QAbstractButton {
    Q_OBJECT
public:
    explicit InfoTip(const QString& text, QWidget* parent = nullptr);
    bool isOpen() const;
    QWidget* popover() const { return popover_; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();

    QString text_;
    QPointer<QWidget> popover_;
};

} // namespace lumo
