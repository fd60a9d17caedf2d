#include "app/ui/screenshots/CompareShotsSection.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"
#include "app/ui/screenshots/CompareShotsRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The whole header row is one button; its labels leave the clicks to it. A screen reader hears one
// toggle named by its texts, checked while the section is open.
class CompareSectionHeader : public QAbstractButton {
public:
    explicit CompareSectionHeader(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        Accessibility::makeOneElement(*this, QAccessible::Button);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

// The screenshot shape of the device's placeholders and tiles, width over height.
double compareTileAspect(CompareShotsView::Device device) {
    return device == CompareShotsView::Device::iPad ? 0.75 : 0.46;
}

} // namespace

CompareShotsSection::CompareShotsSection(CompareShotsView::Device device, ImageLoader& loader,
                                         QWidget* parent)
    : QWidget(parent), device_(device), loader_(loader) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new Divider(Qt::Horizontal, this));

    header_ = new CompareSectionHeader(this);
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const bool iPad = device == CompareShotsView::Device::iPad;
    auto* symbol = new SymbolView(iPad ? QStringLiteral("ipad.landscape") : QStringLiteral("iphone"),
                                  ColorToken::text, 20, header_);
    symbol->setFixedWidth(24);
    line->addWidget(symbol);
    line->addWidget(new ThemedLabel(QString::fromStdString(CompareShotsView::deviceName(device)),
                                    ColorToken::text, Theme::font(TextStyle::headline), header_));
    count_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), header_);
    line->addWidget(count_);
    missing_ = new Pill({}, Tone::okay, header_);
    line->addWidget(missing_);
    line->addStretch(1);
    // A down chevron turned a quarter back while the section is closed; it turns with the smooth
    // spring, as the section opens and closes.
    chevron_ = new TurningChevron(12, ColorToken::faintText, QFont::Bold, header_);
    chevron_->setSymbol(QStringLiteral("chevron.down"));
    chevron_->setAngles(-90, 0);
    chevron_->setCurve(Motion::settle());
    chevron_->setOpen(false, false);
    line->addWidget(chevron_);
    connect(header_, &QAbstractButton::clicked, this, &CompareShotsSection::headerClicked);
    column->addWidget(header_);

    body_ = new QWidget;
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(14);
    own_ = addRow();
    connect(own_, &CompareShotsRow::showNewPicked, this, &CompareShotsSection::showNewPicked);
    noOwnBox_ = new QWidget(body_);
    auto* noOwnLine = new QHBoxLayout(noOwnBox_);
    noOwnLine->setContentsMargins(0, 0, 0, 0);
    noOwnLine->setSpacing(6);
    noOwnLine->addWidget(
        new SymbolView(QStringLiteral("lightbulb"), ColorToken::secondaryText, 14, noOwnBox_), 0,
        Qt::AlignTop);
    noOwn_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), noOwnBox_);
    noOwn_->setWordWrap(true);
    noOwnLine->addWidget(noOwn_, 1);
    rows_->addWidget(noOwnBox_);
    // The competitors past the top three open and close below them with the smooth spring.
    auto* more = new QWidget;
    moreRows_ = new QVBoxLayout(more);
    moreRows_->setContentsMargins(0, 0, 0, 0);
    moreRows_->setSpacing(14);
    moreBox_ = new ExpandBox(more, body_);
    moreBox_->setCurve(Motion::settle());
    rows_->addWidget(moreBox_);
    // The body opens and closes with the smooth spring, fading in and out where it stands, and what
    // lies below moves with it.
    bodyBox_ = new ExpandBox(body_, this);
    bodyBox_->setCurve(Motion::settle());
    bodyBox_->setContentFades(true);
    column->addWidget(bodyBox_);
}

CompareShotsRow* CompareShotsSection::addRow() {
    const bool past = competitors_.size() >= CompareShotsView::topRivals;
    auto* row = new CompareShotsRow(loader_, past ? &moreBox_->content() : body_);
    row->setTileHeight(tileHeight_, compareTileAspect(device_));
    if (past)
        moreRows_->addWidget(row);
    else
        rows_->insertWidget(moreBox_ ? rows_->indexOf(moreBox_) : -1, row);
    return row;
}

void CompareShotsSection::setSection(const CompareShotsView::Section& section, bool showNew) {
    count_->setVisible(section.hasOwn && !section.count.empty());
    missing_->setVisible(!section.hasOwn);
    if (section.hasOwn)
        count_->setText(QString::fromStdString(section.count));
    else
        missing_->set(QString::fromStdString(section.count), Tone::okay);
    header_->setChecked(section.open); // a click toggles it too; the card decides

    own_->setVisible(section.own.has_value());
    if (section.own) own_->setRow(*section.own, showNew);
    noOwnBox_->setVisible(!section.own);
    noOwn_->setText(QString::fromStdString(section.noOwn));
    while (competitors_.size() < section.competitors.size())
        competitors_.push_back(addRow());
    const std::size_t top = CompareShotsView::topRivals;
    const bool more = section.competitors.size() > top;
    for (std::size_t index = 0; index < competitors_.size(); ++index) {
        const bool shown = index < section.competitors.size();
        // Rows past the top three keep what they show while their box closes.
        if (index < top || more) competitors_[index]->setVisible(shown);
        if (shown) competitors_[index]->setRow(section.competitors[index], showNew);
    }
    moreBox_->setOpen(more, open_);
    if (section.open != open_) {
        open_ = section.open;
        chevron_->setOpen(open_);
        bodyBox_->setOpen(open_);
    }
}

void CompareShotsSection::setTileHeight(int height) {
    tileHeight_ = device_ == CompareShotsView::Device::iPad ? static_cast<int>(height * 0.8) : height;
    own_->setTileHeight(tileHeight_, compareTileAspect(device_));
    for (CompareShotsRow* row : competitors_)
        row->setTileHeight(tileHeight_, compareTileAspect(device_));
}

double CompareShotsSection::chevronAngle() const {
    return chevron_->angle();
}

std::vector<CompareShotsRow*> CompareShotsSection::competitorRows() const {
    std::vector<CompareShotsRow*> shown;
    for (CompareShotsRow* row : competitors_)
        if (row->isVisibleTo(this)) shown.push_back(row);
    return shown;
}

} // namespace lumo
