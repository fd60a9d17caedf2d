/*
 * Turns keyword statuses into table cells and sort values for the row model it derives from. Rows
 * are handed over whole through `setRows`, at construction and again when AppModel reports new
 * statuses. Display and sorting are separate paths: `rowCell` goes by column number and gives text
 * and colour, while `rowSortValue` goes by column key and gives the raw value, so that texts such
 * as a movement badge never decide the order.
 */
#include "app/ui/KeywordTableModel.h"

#include "app/model/AppModel.h"
#include "app/model/ValueTexts.h"

namespace lumo {

namespace {

// The entries must stand in the order of the `Column` enum, which `rowCell` switches on, and their
// keys must match the strings that `rowSortValue` compares.
std::vector<TableColumn> keywordColumns() {
    return {
        {QObject::tr("Keyword"), "term", false, Qt::AlignLeft, 0},
        {QObject::tr("Country"), "country", false, Qt::AlignLeft, 90},
        {QObject::tr("Rank"), "rank", true, Qt::AlignRight, 80},
        {QObject::tr("Change"), "move", true, Qt::AlignRight, 90},
        {QObject::tr("Popularity"), "popularity", true, Qt::AlignRight, 110},
    };
}

// Good in the top 10, okay to 50, bad below that or out of the results.
ColorToken keywordRankColor(const KeywordCheck* check) {
    // No check yet is neutral, unlike a check that found no rank, which is bad. Ranks 10 and 50
    // still belong to the better band: 10 is good, 11 and 50 are okay, 51 is bad.
    if (check == nullptr) return ColorToken::secondaryText;
    if (!check->rank) return ColorToken::badText;
    return *check->rank <= 10   ? ColorToken::goodText
           : *check->rank <= 50 ? ColorToken::okayText
                                : ColorToken::badText;
}

// A climb or an entry is good, a fall or a drop bad; a move of one place is noise.
ColorToken keywordMoveColor(const KeywordStatus::Movement& move) {
    using Kind = KeywordStatus::Movement::Kind;
    if (move.kind == Kind::entered || (move.kind == Kind::moved && move.places >= 2))
        return ColorToken::goodText;
    if (move.kind == Kind::dropped || (move.kind == Kind::moved && move.places <= -2))
        return ColorToken::badText;
    return ColorToken::secondaryText;
}

} // namespace

KeywordTableModel::KeywordTableModel(AppModel& model, QObject* parent)
    : RowTableModel<KeywordStatus>(keywordColumns(), parent) {
    // The signal tells only of later changes, so the statuses already there are loaded here.
    setRows(model.statuses());
    connect(&model, &AppModel::changed, this, [this, &model](AppModel::Field field) {
        if (field == AppModel::Field::statuses) setRows(model.statuses());
    });
}

TableCell KeywordTableModel::rowCell(const KeywordStatus& status, int column) const {
    const KeywordCheck* latest = status.latest();
    switch (column) {
    case term:
        return TableCell::plain(QString::fromStdString(status.keyword.term));
    case country:
        return TableCell::country(QString::fromStdString(status.keyword.country));
    case rank:
        return TableCell::plain(QString::fromStdString(ValueTexts::rankText(latest)),
                                keywordRankColor(latest));
    case move: {
        // Taken once so that the badge, its colour and the tooltip describe the same move.
        const auto movement = status.movement();
        TableCell cell =
            TableCell::plain(QString::fromStdString(ValueTexts::badge(movement)), keywordMoveColor(movement));
        cell.toolTip = QString::fromStdString(ValueTexts::sentence(movement));
        return cell;
    }
    case popularity:
        // The dash stands for a popularity not known yet. `rowSortValue` tests the same condition
        // the other way round; change both together, or a dash would sort as a number.
        return latest == nullptr && !status.hasApplePopularity()
                   ? TableCell::plain(QStringLiteral("—"), ColorToken::mutedText)
                   : TableCell::plain(QString::number(status.popularity()));
    default:
        return {};
    }
}

// Gives nothing where there is no value to compare: an unranked keyword, an unknown popularity or
// an unknown key. Ranks are negated, so rank 3 becomes -3 and sorts above rank 40 at -40.
std::optional<SortValue> KeywordTableModel::rowSortValue(const KeywordStatus& status,
                                                         const std::string& key) const {
    const KeywordCheck* latest = status.latest();
    if (key == "term") return SortValue::text(status.keyword.term);
    if (key == "country") return SortValue::text(status.keyword.country);
    // Ranks count down, so the best rank leads when the column sorts high to low.
    if (key == "rank" && latest && latest->rank)
        return SortValue::number(-static_cast<double>(*latest->rank));
    if (key == "move") {
        // A climb is positive, a fall negative and no move 0. Entries and drops have no number of
        // places to compare, so they fall through to the empty result.
        const auto movement = status.movement();
        if (movement.kind == KeywordStatus::Movement::Kind::moved)
            return SortValue::number(static_cast<double>(movement.places));
        if (movement.kind == KeywordStatus::Movement::Kind::same) return SortValue::number(0);
    }
    if (key == "popularity" && (latest || status.hasApplePopularity()))
        return SortValue::number(static_cast<double>(status.popularity()));
    return std::nullopt;
}

} // namespace lumo
