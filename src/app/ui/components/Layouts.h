#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class QBoxLayout;
class QLayout;
class QVariantAnimation;

namespace lumo {

// Empties a layout, nested layouts included, and deletes the widgets it held: at once, or, when one
// of them may be the sender of the signal being handled, hidden now and deleted later.
enum class WidgetRemoval { now, later };
void clearLayout(QLayout& layout, WidgetRemoval removal = WidgetRemoval::now);

// Two views side by side when the width reaches the threshold, stacked (20 apart) otherwise. A
// change between the two, after the first measurement, cross-fades.
class WideSplit : public QWidget {
    Q_OBJECT
public:
    WideSplit(int threshold, std::optional<int> trailingWidth, int spacing, QWidget* leading, QWidget* trailing,
              QWidget* parent = nullptr);
    bool isSideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool sideBySide);

    int threshold_;
    std::optional<int> trailingWidth_;
    int spacing_;
    QWidget* leading_;
    QWidget* trailing_;
    QBoxLayout* layout_;
    bool sideBySide_ = false;
    bool measured_ = false;
};

// Rows that react to the pointer: the accent fill behind the widget while hovered, easing in and
// out over 0.12 s.
class HoverHighlight : public QWidget {
    Q_OBJECT
public:
    explicit HoverHighlight(int cornerRadius, QWidget* parent = nullptr);
    bool hovering() const { return hovering_; }
    // The fill's strength, from 0 to 1.
    double strength() const { return strength_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double strength);

    int cornerRadius_;
    bool hovering_ = false;
    double strength_ = 0;
    QPointer<QVariantAnimation> fade_;
};

} // namespace lumo
