/*
 * Lays out one country's audit from top to bottom: a heading with its figures, a notice if there
 * is a fallback text, the fixes, the missed search words and the apps ahead. It is all built once
 * in the constructor from the copy in country_, and a section without entries leaves no title
 * behind. Nothing here updates the labels afterwards, so new figures need a new widget. The two
 * helpers append to the widget's own layout, which makes the order of calls the order on screen.
 */
#include "app/ui/overview/AuditDetail.h"

#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/FlowChips.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// A fix's number, white on an 18 px chart-blue circle.
class AuditFixNumber : public QWidget {
public:
    AuditFixNumber(QString number, QWidget* parent) : QWidget(parent), number_(std::move(number)) {
        setFixedSize(18, 18);
        // The number is painted, not held by a label, so the accessible name is what a screen
        // reader gets.
        setAccessibleName(number_);
    }
    // Used both for painting and for the baseline sums in addFixSection(); two different fonts
    // would put the number off the line.
    static QFont font() { return Theme::font(TextStyle::caption, QFont::Bold); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::accent));
        painter.drawEllipse(QRectF(rect()));
        // The circle was drawn without a pen, and the text needs one.
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, number_);
    }

private:
    QString number_;
};

QString auditText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

AuditDetail::AuditDetail(AuditCardFigures::Country country, QWidget* parent)
    : QWidget(parent), country_(std::move(country)) {
    // The parameter has been moved from by now, so everything below reads country_. The layout
    // comes first because the section helpers fetch it through layout().
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new Divider(Qt::Horizontal, this));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new CountryTag(auditText(country_.tag), this), 0, Qt::AlignVCenter);
    heading->addWidget(new ThemedLabel(auditText(country_.name), ColorToken::text,
                                       Theme::font(TextStyle::subheadline, QFont::DemiBold), this),
                       0, Qt::AlignVCenter);
    heading->addStretch(1);
    auto* figures = new ThemedLabel(auditText(country_.figures), ColorToken::secondaryText,
                                    Theme::font(TextStyle::caption), this);
    // The figures give way when the heading runs short of room, so the country's name needn't.
    figures->setElided(true);
    heading->addWidget(figures, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    if (country_.fallback) column->addWidget(new Verdict(auditText(*country_.fallback), Tone::okay, this));
    addFixSection(tr("Fix next"), country_.fixes);
    addFixSection(tr("After your drafts"), country_.draftFixes);
    if (!country_.gaps.empty()) {
        addSectionLabel(tr("Searched words the listing misses"));
        QStringList chips;
        for (const std::string& gap : country_.gaps)
            chips.append(auditText(gap));
        auto* words = new FlowChips(chips, this);
        words->setAccessibleName(tr("Searched words the listing misses"));
        column->addWidget(words);
    }
    if (!country_.ahead.empty()) {
        addSectionLabel(tr("Who's ahead"));
        for (const auto& line : country_.ahead) {
            auto* row = new QHBoxLayout;
            row->setSpacing(6);
            const QFont termFont = Theme::font(TextStyle::callout, QFont::Medium);
            row->addWidget(new ThemedLabel(auditText(line.term), ColorToken::text, termFont, this), 0,
                           Qt::AlignTop);
            auto* rank =
                new ThemedLabel(auditText(line.rank), line.rankColor, Theme::font(TextStyle::caption), this);
            // Labels at the top of a row line up by their tops, not their baselines. The margin
            // makes up the difference: with the term's baseline at 13 px and the rank's at 10, the
            // rank moves down by 3.
            rank->setContentsMargins(0, FirstBaseline::drop(rank->font(), termFont), 0, 0);
            row->addWidget(rank, 0, Qt::AlignTop);
            auto* leaders = new ThemedLabel(auditText(line.leaders), ColorToken::secondaryText,
                                            Theme::font(TextStyle::callout), this);
            leaders->setElided(true);
            leaders->setContentsMargins(0, FirstBaseline::drop(leaders->font(), termFont), 0, 0);
            // The leaders take all the width left over and are cut short when it isn't enough, so
            // each line stays a single row.
            row->addWidget(leaders, 1, Qt::AlignTop);
            column->addLayout(row);
        }
    }
}

void AuditDetail::addSectionLabel(const QString& title) {
    // The cast relies on the constructor having given this widget a QVBoxLayout before the first
    // section is added.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addSpacing(2);
    column->addWidget(
        new ThemedLabel(title, ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), this));
}

void AuditDetail::addFixSection(const QString& title, const std::vector<AuditCardFigures::FixLine>& fixes) {
    // Returns before the title is added, so a country without such fixes shows no bare heading.
    if (fixes.empty()) return;
    addSectionLabel(title);
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The number, the fix's first line and its gain stand on one first baseline.
    const QFont textFont = Theme::font(TextStyle::callout);
    // The 18 is the circle's fixed height in AuditFixNumber; the two have to change together.
    const int numberBaseline = FirstBaseline::centredLine(18, AuditFixNumber::font());
    const int textBaseline = static_cast<int>(QFontMetrics(textFont).ascent());
    // The lower of the two baselines serves the whole row, so no shift can be negative. With the
    // number's at 13 px and the text's at 12, the number moves by 0 and the text by 1.
    const int baseline = std::max(numberBaseline, textBaseline);
    for (const auto& fix : fixes) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addLayout(FirstBaseline::dropped(new AuditFixNumber(auditText(fix.number), this),
                                              baseline - numberBaseline));
        auto* text = new ThemedLabel(auditText(fix.text), ColorToken::text, textFont, this);
        text->setWordWrap(true);
        // The margin moves the whole label, so wrapped lines follow below the first one, which
        // alone is lined up with the number.
        text->setContentsMargins(0, baseline - textBaseline, 0, 0);
        row->addWidget(text, 1, Qt::AlignTop);
        if (fix.gain) {
            auto* gain = new ThemedLabel(auditText(*fix.gain), ColorToken::goodText,
                                         Theme::tabularFont(TextStyle::caption, QFont::DemiBold), this);
            gain->setToolTip(tr("Rough score gain if it works"));
            // Two shifts add up: the one the text gets, and the drop from the gain's smaller font
            // to the text's. With 1 and 2 px the gain moves down by 3.
            gain->setContentsMargins(0, baseline - textBaseline + FirstBaseline::drop(gain->font(), textFont),
                                     0, 0);
            row->addWidget(gain, 0, Qt::AlignTop);
        }
        column->addLayout(row);
    }
}

} // namespace lumo
