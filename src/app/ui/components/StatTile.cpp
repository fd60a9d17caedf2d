/*
 * Builds a tile for one figure entirely in its constructor: the number and an optional trend on
 * the first row, the label with its optional dot, tip and change on the second. Parts the `Stat`
 * does not supply are never created. `rollFrom` lets a tile continue the number of the tile it
 * replaces.
 */
#include "app/ui/components/StatTile.h"

#include "app/ui/components/InfoTip.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/RollingNumber.h"
#include "app/ui/components/Sparkline.h"
#include "app/ui/components/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

// A lone en dash reads as the em dash every other missing figure uses.
QString statShownValue(const std::string& value) {
    return value == "–" ? QStringLiteral("—") : QString::fromStdString(value);
}

} // namespace

StatTile::StatTile(const Stat& stat, QWidget* parent)
    : QWidget(parent), label_(QString::fromStdString(stat.label)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(2);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    const QString shown = statShownValue(stat.value);
    // The comparison uses the converted text, so both an en dash and an em dash are drawn faint as
    // a missing figure.
    value_ = new RollingNumber(shown, shown == QStringLiteral("—") ? ColorToken::faintText : ColorToken::text,
                               Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), this);
    top->addWidget(value_, 0, Qt::AlignVCenter);
    // One value makes no line, so a trend needs at least two.
    if (stat.spark.size() >= 2) {
        auto* spark = new Sparkline({stat.spark}, this);
        spark->setFixedSize(70, 24);
        top->addWidget(spark, 0, Qt::AlignVCenter);
    }
    top->addStretch(1);
    column->addLayout(top);
    auto* second = new QHBoxLayout();
    second->setSpacing(6);
    if (stat.tone != Tone::none)
        second->addWidget(new StatusDot(stat.tone, std::nullopt, this), 0, Qt::AlignVCenter);
    auto* label = new ThemedLabel(QString::fromStdString(stat.label), ColorToken::secondaryText,
                                  Theme::font(TextStyle::caption), this);
    label->setWrapsOnlyWhenNarrow();
    label->setLineLimit(2);
    second->addWidget(label, 0, Qt::AlignVCenter);
    if (stat.info)
        second->addWidget(new InfoTip(QString::fromStdString(*stat.info), this), 0, Qt::AlignVCenter);
    // The change text decides whether `delta` is read: the dereference below relies on the text
    // being empty when there is no delta.
    if (const std::string change = Stat::deltaText(stat.delta); !change.empty()) {
        delta_ = new ThemedLabel(QString::fromStdString(change), Stat::deltaColor(*stat.delta),
                                 Theme::tabularFont(TextStyle::caption, QFont::DemiBold), this);
        second->addWidget(delta_, 0, Qt::AlignVCenter);
    }
    second->addStretch(1);
    column->addLayout(second);
    // Takes the spare height, so both rows stay at the top when the tile is taller than its
    // content.
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A tile that counts nothing is left out, and its neighbours share the row.
    if (!stat.showsZero && Stat::isZeroValue(stat.value)) setVisible(false);
}

void StatTile::rollFrom(const StatTile& replaced) {
    // Labels must match, or the number would roll from an unrelated figure. The origin is read
    // from the old tile here, so call this before that tile is deleted.
    if (replaced.label_ == label_) value_->rollFrom(replaced.value_->rollOrigin());
}

} // namespace lumo
