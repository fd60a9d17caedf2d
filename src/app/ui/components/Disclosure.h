#pragma once

#include <QWidget>

namespace lumo {

class ExpandBox;
class ThemedLabel;

// A section that opens under its label: a chevron (turning a quarter when open) and the label,
// all of it clickable, over content that opens and closes with the expand spring. Closed at
// first.
class Disclosure : public QWidget {
    Q_OBJECT
public:
    Disclosure(const QString& label, QWidget* content, QWidget* parent = nullptr);
    bool isExpanded() const { return expanded_; }
    // Opens or closes it; without animation it jumps there (a view built open).
    void setExpanded(bool expanded, bool animated = true);
    QWidget& header();
    ThemedLabel& label() { return *label_; }
    QWidget& content() { return *content_; }
    ExpandBox& box() { return *box_; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

private:
    class Header;

    Header* header_;
    ThemedLabel* label_;
    QWidget* content_;
    ExpandBox* box_;
    bool expanded_ = false;
};

} // namespace lumo
