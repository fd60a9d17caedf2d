/*
 * Lays out a rival's name beside a stop button and turns a click into `unwatchRequested` with the
 * rival's id. The chip changes nothing itself: whoever listens to the signal does the unwatching.
 */
#include "app/ui/overview/WatchedRivalChip.h"

#include "app/ui/components/Outline.h"
#include "app/ui/components/SymbolButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace lumo {

namespace {

constexpr double watchedRivalChipRadius = 6;

} // namespace

WatchedRivalChip::WatchedRivalChip(const Rival& rival, QWidget* parent) : QWidget(parent) {
    const QString name = QString::fromStdString(rival.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 2, 7, 2);
    row->setSpacing(4);
    row->addWidget(new ThemedLabel(name, ColorToken::text, Theme::font(TextStyle::caption), this));
    auto* stop = new SymbolButton(QStringLiteral("xmark.circle.fill"), ColorToken::secondaryText, 13,
                                  tr("Stop watching %1").arg(name), this);
    stop->setToolTip(tr("Stop watching"));
    // The id is copied into the handler, because the `rival` reference may be gone by the time of
    // a click.
    connect(stop, &QAbstractButton::clicked, this, [this, id = rival.id] { Q_EMIT unwatchRequested(id); });
    row->addWidget(stop, 0, Qt::AlignVCenter);
}

// Draws just the outline; the label and the button are child widgets that paint themselves.
void WatchedRivalChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintOutline(painter, QRectF(rect()), watchedRivalChipRadius);
}

} // namespace lumo
