#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/Theme.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace lumo {

class InfoTip;
class ThemedLabel;

// A card's header, built alike on every card: its title (a headline unless told), an info tip right
// after the title when it has one, whatever trails at the end of the title row, and under the title
// the lines that say more, each wrapping. The title row and the lines
// stand 3 apart, the tip 4 after the title, unless the card's own spacing says otherwise.
class CardHeader : public QWidget {
    Q_OBJECT
public:
    explicit CardHeader(const QString& title, QWidget* parent = nullptr);

    ThemedLabel& title() { return *title_; }
    void setTitleFont(const QFont& font);
    // The title's tip; a second call replaces the first.
    InfoTip& setInfo(const QString& text);
    // A line under the title and the lines before it: callout in the secondary colour unless told.
    ThemedLabel& addLine(const QString& text = {}, ColorToken color = ColorToken::secondaryText,
                         const QFont& font = Theme::font(TextStyle::callout));
    // Anything else that stands under the title, in turn with the lines.
    void addBelow(QWidget* widget);
    void addBelow(QLayout* layout);
    // Right after the title (and its tip), in the title row.
    void addBesideTitle(QWidget* widget);
    // At the end of the title row.
    void addTrailing(QWidget* widget);
    // Between the title and its tip, and between the title row and each line under it.
    void setSpacing(int tipGap, int lineGap);

private:
    QVBoxLayout* column_;
    QHBoxLayout* titleRow_;
    ThemedLabel* title_;
    InfoTip* info_ = nullptr;
    // Where the next widget beside the title goes, and where the next trailing one goes.
    int besideAt_ = 1;
    int trailingAt_ = 0;
};

} // namespace lumo
