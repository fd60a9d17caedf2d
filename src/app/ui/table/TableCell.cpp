/*
 * Builds the kinds of table cell and gives the text a screen reader hears for each. The factories
 * fill just the fields their kind needs, and spokenText later picks among those fields by kind, so
 * the two have to agree on what a field holds.
 */
#include "app/ui/table/TableCell.h"

#include <QStringList>

namespace lumo {

TableCell TableCell::plain(QString text, ColorToken color) {
    TableCell cell;
    cell.text = std::move(text);
    cell.color = color;
    return cell;
}

TableCell TableCell::pill(QString text, Tone tone) {
    TableCell cell;
    cell.kind = Kind::pill;
    cell.text = std::move(text);
    cell.tone = tone;
    return cell;
}

TableCell TableCell::country(QString code) {
    TableCell cell;
    cell.kind = Kind::countryTag;
    cell.text = code.toUpper();
    cell.color = ColorToken::secondaryText;
    return cell;
}

TableCell TableCell::bar(std::optional<int> percent, ColorToken tint, QString missing) {
    TableCell cell;
    cell.kind = Kind::bar;
    cell.percent = percent;
    cell.color = tint;
    // Without a percent this text is what spokenText returns; with one it returns the tooltip set
    // below.
    cell.text = std::move(missing);
    if (percent) cell.toolTip = QStringLiteral("%1 out of 100").arg(*percent);
    return cell;
}

TableCell TableCell::sparkline(const std::vector<int64_t>& values) {
    TableCell cell;
    cell.kind = Kind::sparkline;
    // A trend needs two values.
    if (values.size() >= 2)
        for (const int64_t value : values)
            cell.spark.values.push_back(static_cast<double>(value));
    // Fewer than two values leave the list empty, and such a cell is silent.
    return cell;
}

TableCell TableCell::symbol(QString name, ColorToken color) {
    TableCell cell;
    cell.kind = Kind::symbol;
    cell.text = std::move(name);
    cell.color = color;
    return cell;
}

QString TableCell::spokenText() const {
    // Text set explicitly wins over what the kind would say.
    if (!spoken.isEmpty()) return spoken;
    switch (kind) {
    case Kind::bar:
        return percent ? toolTip : text;
    case Kind::sparkline: {
        if (spark.values.empty()) return {};
        QStringList values;
        for (const double value : spark.values)
            values << QString::number(value);
        // Values 3 and 5 are heard as "Trend: 3, 5".
        return QStringLiteral("Trend: %1").arg(values.join(QStringLiteral(", ")));
    }
    case Kind::symbol:
        // A symbol's text is the symbol's name, so the tooltip speaks for it, and without one it
        // is silent.
        return toolTip;
    default:
        return text;
    }
}

} // namespace lumo
