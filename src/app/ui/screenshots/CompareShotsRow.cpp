/*
 * Lays out one app of the comparison, with its icon, name and rating above a strip of screenshots.
 * The constructor creates every part, including those that just some rows need, and setRow() fills
 * them and hides what the given row lacks, so one widget can be reused for another row. A choice
 * in the picker is sent out as showNewPicked, and the tiles change when setRow() is called with
 * the new row.
 */
#include "app/ui/screenshots/CompareShotsRow.h"

#include "app/ui/components/AppIcon.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/screenshots/ShotStrip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumo {

CompareShotsRow::CompareShotsRow(ImageLoader& loader, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    icon_ = new AppIcon(std::nullopt, 30, {}, this);
    icon_->setPlainPlaceholder(7);
    top->addWidget(icon_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    name_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), this);
    name_->setElided(true);
    nameLine->addWidget(name_);
    you_ = new Pill(tr("you"), Tone::good, this);
    nameLine->addWidget(you_);
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    auto* ratingLine = new QHBoxLayout;
    ratingLine->setSpacing(4);
    stars_ = new ThemedLabel({}, ColorToken::okayText, Theme::font(TextStyle::caption), this);
    ratingLine->addWidget(stars_);
    ratings_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    ratingLine->addWidget(ratings_);
    ratingLine->addStretch(1);
    texts->addLayout(ratingLine);
    top->addLayout(texts, 1);
    picker_ = new SegmentedPicker({tr("New set"), tr("Live now")}, 0, this);
    picker_->setAccessibleName(tr("Show"));
    // Index 0 is the new set, following the order of the labels above. setRow() relies on the same
    // order, so the three must change together.
    connect(picker_, &SegmentedPicker::picked, this, [this](int index) { Q_EMIT showNewPicked(index == 0); });
    top->addWidget(picker_);
    newSet_ = new Pill(tr("New set"), Tone::good, this);
    top->addWidget(newSet_);
    column->addLayout(top);
    strip_ = new ShotStrip(loader, this);
    column->addWidget(strip_);
}

void CompareShotsRow::setRow(const CompareShotsView::Row& row, bool showNew) {
    // Kept beyond this call because paintEvent() needs it later to decide on the background.
    own_ = row.own;
    // The app's own row is painted on a filled shape and needs 12 points of room inside it. Rival
    // rows have no fill and use the full width.
    const int inset = own_ ? 12 : 0;
    layout()->setContentsMargins(inset, inset, inset, inset);
    icon_->setApp(row.iconURL, QString::fromStdString(row.name));
    name_->setText(QString::fromStdString(row.name));
    you_->setVisible(row.own);
    stars_->setText(QString::fromStdString(row.stars.value_or("")));
    stars_->setVisible(row.stars.has_value());
    ratings_->setText(QString::fromStdString(row.ratings.value_or("")));
    ratings_->setVisible(row.ratings.has_value());
    picker_->setVisible(row.setSwitch == CompareShotsView::SetSwitch::picker);
    // Set even while the picker is hidden, so that it has the right segment once a row shows it.
    picker_->segment(showNew ? 0 : 1).setChecked(true);
    newSet_->setVisible(row.setSwitch == CompareShotsView::SetSwitch::newSetPill);
    strip_->setTiles(row.tiles);
    // Reads the name back from the label, so it has to come after the name is set above.
    strip_->setAccessibleName(tr("Screenshots of %1").arg(name_->text()));
    // The background depends on own_, which may have changed without any change in the row's size.
    update();
}

// The height and aspect concern just the strip, and the row's header keeps its size.
void CompareShotsRow::setTileHeight(int height, double aspect) {
    strip_->setTileHeight(height, aspect);
}

// Fills the rounded shape behind the app's own row. The child widgets are painted after it and so
// appear on top.
void CompareShotsRow::paintEvent(QPaintEvent*) {
    if (!own_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Theme::color(ColorToken::subtleFill));
}

} // namespace lumo
