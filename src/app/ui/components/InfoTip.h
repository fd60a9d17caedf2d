#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace lumo {

// The small info button beside a figure: the explanation as its tooltip, and in a popover under
// the button while open (a second click, or a click outside, closes it). A screen reader hears it
// as "What this means" in a group named by the figure it explains: the text beside it in its row,
// unless given one.
class InfoTip : public QAbstractButton {
    Q_OBJECT
public:
    explicit InfoTip(const QString& text, QWidget* parent = nullptr);
    bool isOpen() const;
    QWidget* popover() const { return popover_; }
    QSize sizeHint() const override { return {14, 14}; }
    const QString& explanation() const { return text_; }
    // The figure explained, where the text beside the tip doesn't name it.
    void setFigure(const QString& figure);
    // The figure explained: the one given, else the last text (or named control) before the tip in
    // its row.
    QString figure() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void toggle();

    QString text_;
    QString figure_;
    QPointer<QWidget> popover_;
};

} // namespace lumo
