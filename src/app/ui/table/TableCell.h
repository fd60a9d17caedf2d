#pragma once

#include "app/model/Tone.h"
#include "app/ui/components/SparklineFigure.h"
#include "app/ui/components/Theme.h"

#include <QMetaType>
#include <QString>
#include <optional>

namespace lumo {

// What one cell of a sortable table shows; the table's delegate paints it. Rows build their cells
// from plain values, so painting a cell computes nothing.
struct TableCell {
    enum class Kind {
        // `text` in `color`, in `style` at `weight`.
        text,
        // A tone dot and `text` in the tone's text colour.
        pill,
        // `text`, a country code, in capitals.
        countryTag,
        // A 6-px track filled to `percent` in `color`; without a percent, `text` faintly.
        bar,
        // `spark`, a small trend.
        sparkline,
        // The symbol named `text` in `color`.
        symbol,
    };

    Kind kind = Kind::text;
    QString text;
    ColorToken color = ColorToken::text;
    Tone tone = Tone::none;
    TextStyle style = TextStyle::callout;
    // Semibold for a value that stands out, bold for the owner's own row.
    QFont::Weight weight = QFont::Normal;
    // Digits of equal width, so numbers line up down a column; every cell of a numeric column has
    // them (SortableTableModel).
    bool tabularDigits = false;
    std::optional<int> percent;
    SparklineFigure spark;
    QString toolTip;
    // What a screen reader says of a cell its table's own delegate paints, in place of `text`.
    QString spoken;

    static TableCell plain(QString text, ColorToken color = ColorToken::text);
    static TableCell pill(QString text, Tone tone);
    static TableCell country(QString code);
    static TableCell bar(std::optional<int> percent, ColorToken tint, QString missing);
    static TableCell sparkline(const std::vector<int64_t>& values);
    static TableCell symbol(QString name, ColorToken color);

    // What a screen reader says of the cell: its text, a bar's value out of 100, a trend's values,
    // a symbol's tooltip; empty for nothing.
    QString spokenText() const;
};

} // namespace lumo

Q_DECLARE_METATYPE(lumo::TableCell)
