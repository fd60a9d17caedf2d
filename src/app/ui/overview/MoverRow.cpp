/*
 * Lays out one keyword from left to right: country tag, two lines of text, and a result column.
 * The constructor does all the work and keeps no pointers, so a row cannot be updated;
 * KeywordMovesCard deletes its rows and makes new ones instead.
 */
#include "app/ui/overview/MoverRow.h"

#include "app/model/overview/MoverRowTexts.h"
#include "app/model/ValueTexts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

MoverRow::MoverRow(const KeywordStatus& status, bool rankOnly, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);
    auto* tag = new CountryTag(QString::fromStdString(status.keyword.country), this);
    // A fixed width lines up the terms of all rows: each text starts 40 pixels in, 30 for the tag
    // and 10 for the spacing.
    tag->setFixedWidth(30);
    row->addWidget(tag, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* term = new ThemedLabel(QString::fromStdString(status.keyword.term), ColorToken::text,
                                 Theme::font(TextStyle::callout, QFont::DemiBold), this);
    // The card around the rows has a fixed width, so a long term is shortened rather than pushing
    // the result column out.
    term->setElided(true);
    auto* second = new ThemedLabel(QString::fromStdString(MoverRowTexts::secondLine(status.keyword)),
                                   ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    second->setElided(true);
    texts->addWidget(term);
    texts->addWidget(second);
    row->addLayout(texts, 1);

    // Text and colour both come from the latest rank, and the early return keeps the move column
    // from being built as well.
    if (rankOnly) {
        auto* rank = new ThemedLabel(QString::fromStdString(ValueTexts::rankText(status.latest())),
                                     MoverRowTexts::rankColor(status.latest()),
                                     Theme::tabularFont(TextStyle::callout, QFont::DemiBold), this);
        rank->setToolTip(QString::fromStdString(MoverRowTexts::popularityTip(status)));
        row->addWidget(rank, 0, Qt::AlignVCenter);
        return;
    }
    // Read once, so that the line's colour, the badge and its tooltip all describe the same
    // movement.
    const auto movement = status.movement();
    auto* move = new QVBoxLayout;
    move->setSpacing(1);
    auto* line =
        new ThemedLabel(QString::fromStdString(MoverRowTexts::moveLine(status)),
                        MoverRowTexts::moveColor(movement), Theme::tabularFont(TextStyle::callout), this);
    auto* badge =
        new ThemedLabel(QString::fromStdString(ValueTexts::badge(movement)), ColorToken::secondaryText,
                        Theme::font(TextStyle::caption, QFont::DemiBold), this);
    badge->setToolTip(QString::fromStdString(ValueTexts::sentence(movement)));
    move->addWidget(line, 0, Qt::AlignRight);
    move->addWidget(badge, 0, Qt::AlignRight);
    row->addLayout(move);
}

} // namespace lumo
