/*
 * Lists the price changes that were sent, with sales before and after, and lets one of them be
 * open at a time to show its territories. `show` takes new figures and rebuilds the card; a press
 * on a row comes back through `toggle`, which closes the open detail and may open another. The
 * section, not the widgets, holds the open change's id and whether its quiet territories are
 * shown, because rows and details are thrown away at each rebuild. `openDetail` and `closeDetail`
 * find rows by event id for the same reason.
 */
#include "app/ui/pricing/PriceChangesSection.h"

#include "app/model/PlaceNames.h"
#include "app/model/pricing/PriceChangeTexts.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/PaintedActionList.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"
#include "base/LocalCalendar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace lumo {

namespace {

// No tone, or a value outside the listed ones, leaves the switch and gets the secondary colour.
ColorToken salesToneText(Tone tone) {
    switch (tone) {
    case Tone::good:
        return ColorToken::goodText;
    case Tone::okay:
        return ColorToken::okayText;
    case Tone::bad:
        return ColorToken::badText;
    case Tone::none:
        break;
    }
    return ColorToken::secondaryText;
}

ThemedLabel* priceLabel(const std::string& text, ColorToken color, const QFont& font, QWidget* parent) {
    return new ThemedLabel(QString::fromStdString(text), color, font, parent);
}

// Units on one side as a bar on the detail's common scale, then the count.
class UnitsLine : public QWidget {
public:
    UnitsLine(int64_t units, int64_t maxUnits, ColorToken color, QWidget* parent)
        : QWidget(parent), units_(units), maxUnits_(maxUnits), color_(color) {
        setFixedHeight(14);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 36 kept free on the right is a gap of 6 and 30 for the count. At a width of 236 the
        // bar may fill 200 and the count is written from 206 to 236. Below 36 the bar area is zero
        // rather than negative.
        const double barArea = std::max(0, width() - 36);
        const double bar = PriceChangeTexts::barWidth(units_, maxUnits_, barArea);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(color_));
        painter.drawRoundedRect(QRectF(0, (height() - 5) / 2.0, bar, 5), 2.5, 2.5);
        painter.setFont(Theme::tabularFont(TextStyle::caption));
        // A count below one is written faint, so territories with sales stand out.
        painter.setPen(Theme::color(units_ < 1 ? ColorToken::faintText : ColorToken::text));
        painter.drawText(QRectF(barArea + 6, 0, 30, height()), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(units_));
    }

private:
    int64_t units_;
    int64_t maxUnits_;
    ColorToken color_;
};

// The widths 150, 210 and 170, the stretched units column and the spacing of 12 repeat those of
// the headings in `Detail`. Nothing else ties them together, so a change to one needs the same
// change to the other.
QWidget* territoryLine(const TerritoryPriceImpact& territory, int64_t maxUnits, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(12);
    const QString name = QString::fromStdString(PlaceNames::countryName(territory.territory));
    auto* country = new ThemedLabel(name, ColorToken::text, Theme::font(TextStyle::callout), line);
    country->setFixedWidth(150);
    // The name may be cut short in its 150, so the tooltip gives it in full.
    country->setElided(true);
    country->setToolTip(name);
    row->addWidget(country);

    auto* price = new QWidget(line);
    price->setFixedWidth(210);
    auto* priceRow = new QHBoxLayout(price);
    priceRow->setContentsMargins(0, 0, 0, 0);
    priceRow->setSpacing(6);
    priceRow->addWidget(priceLabel(PriceChangeTexts::priceText(territory), ColorToken::text,
                                   Theme::tabularFont(TextStyle::callout), price));
    if (const auto change = PriceChangeTexts::priceChangeText(territory))
        priceRow->addWidget(
            priceLabel(*change, ColorToken::secondaryText, Theme::font(TextStyle::caption), price));
    // Keeps the price and its change at the left, whether or not there is a change text.
    priceRow->addStretch(1);
    row->addWidget(price);

    auto* units = new QWidget(line);
    auto* unitsColumn = new QVBoxLayout(units);
    unitsColumn->setContentsMargins(0, 0, 0, 0);
    unitsColumn->setSpacing(2);
    // Both bars get the same `maxUnits`, so before and after can be compared by length, here and
    // across the detail's other territories.
    unitsColumn->addWidget(new UnitsLine(territory.unitsBefore, maxUnits, ColorToken::faintText, units));
    unitsColumn->addWidget(new UnitsLine(territory.unitsAfter, maxUnits, ColorToken::accent, units));
    units->setToolTip(QString::number(territory.unitsBefore) + QStringLiteral(" sold before, ") +
                      QString::number(territory.unitsAfter) + QStringLiteral(" after"));
    row->addWidget(units, 1);

    // Faint proceeds mean that nothing was sold on either side of the change.
    const bool none = territory.unitsBefore + territory.unitsAfter < 1;
    auto* proceeds =
        priceLabel(PriceChangeTexts::proceedsText(territory), none ? ColorToken::faintText : ColorToken::text,
                   Theme::tabularFont(TextStyle::callout), line);
    proceeds->setFixedWidth(170);
    proceeds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(proceeds);
    return line;
}

// The swatch is 5 high, like the bars in `UnitsLine`, and its colour must be the one
// `territoryLine` gives that side.
QWidget* legendItem(const QString& label, ColorToken color, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* swatch = new FilledArea(color, item);
    swatch->setFixedSize(12, 5);
    swatch->setCornerRadius(2.5);
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(label, ColorToken::secondaryText, Theme::font(TextStyle::caption), item));
    return item;
}

} // namespace

// One change: the product and when, what it changed, and units before and after. One button: a
// click, or Space or Enter while it has the focus, opens or closes its territories. A screen reader
// hears the button in a group named by the product and the time, as one product can change twice.
class PriceChangesSection::Row : public PaintedActionList {
public:
    // Copies the id and the texts it needs out of `impact`, so the row does not depend on the
    // section's list after it is built.
    Row(PriceChangesSection& section, const PriceChangeImpact& impact, bool open, QWidget* parent)
        : PaintedActionList(parent), section_(section), id_(impact.event.id()),
          name_(QString::fromStdString(impact.event.title())),
          description_(QString::fromStdString(LocalCalendar::dateTimeText(impact.event.changedAt) + ", " +
                                              PriceChangeTexts::countsText(impact.event))),
          hover_(new HoverFade(*this, 8)) {
        setObjectName(QStringLiteral("priceChangeRow"));
        setAccessibleName(name_ + QStringLiteral(", ") +
                          QString::fromStdString(LocalCalendar::dateTimeText(impact.event.changedAt)));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        // Its parts stand on the title's first baseline, the chevron centred on the caption's capitals.
        const QFont titleFont = Theme::font(TextStyle::body, QFont::DemiBold);
        chevron_ = new TurningChevron(11, ColorToken::faintText, QFont::DemiBold, this);
        // The starting state is set without animation; later changes go through `setOpen`.
        chevron_->setOpen(open, false);
        row->addLayout(FirstBaseline::dropped(
            chevron_,
            FirstBaseline::markDrop(11, Theme::font(TextStyle::caption, QFont::DemiBold), titleFont)));
        auto* what = new QWidget(this);
        what->setFixedWidth(170);
        auto* whatColumn = new QVBoxLayout(what);
        whatColumn->setContentsMargins(0, 0, 0, 0);
        whatColumn->setSpacing(2);
        auto* title = priceLabel(impact.event.title(), ColorToken::text, titleFont, what);
        title->setWordWrap(true); // a long product name takes more lines in its 170
        whatColumn->addWidget(title);
        whatColumn->addWidget(priceLabel(LocalCalendar::dateTimeText(impact.event.changedAt),
                                         ColorToken::secondaryText, Theme::font(TextStyle::caption), what));
        row->addWidget(what, 0, Qt::AlignTop);
        auto* counts = priceLabel(PriceChangeTexts::countsText(impact.event), ColorToken::secondaryText,
                                  Theme::font(TextStyle::callout), this);
        counts->setLineLimit(2);
        // The callout font's first baseline sits higher than the title's, so the counts are pushed
        // down by the difference. The sales figure below uses the same drop because it starts with
        // callout text too.
        const int calloutDrop = FirstBaseline::drop(counts->font(), titleFont);
        counts->setContentsMargins(0, calloutDrop, 0, 0);
        row->addWidget(counts, 1, Qt::AlignTop);
        row->addSpacing(8);
        row->addLayout(FirstBaseline::dropped(salesFigure(impact), calloutDrop)); // its first line is callout
        // Comes after the chevron is made, since `actionExpanded` dereferences it.
        actionsChanged();
        // The texts on it are labels: the pointer over them still points at the row.
        setCursor(Qt::PointingHandCursor);
    }

    const std::string& id() const { return id_; }
    TurningChevron& chevron() { return *chevron_; }
    // Turns the chevron and tells assistive technology about it. The row's own expanded state is
    // read from the chevron, so the chevron must be set before the event goes out.
    void setOpen(bool open, bool animated = true) {
        chevron_->setOpen(open, animated);
        if (!QAccessible::isActive()) return;
        QAccessible::State state;
        // In a state change event the bits name what changed, not the new values, so both are set
        // whether the row opened or closed.
        state.expanded = state.collapsed = true;
        QAccessibleStateChangeEvent event(this, state);
        // The event is about the row's one action, child 0, and not the group around it.
        event.setChild(0);
        QAccessible::updateAccessibility(&event);
    }

    int actionCount() const override { return 1; }
    QRect actionRect(int) const override { return rect(); }
    QString actionName(int) const override { return name_; }
    QString actionDescription(int) const override { return description_; }
    std::optional<bool> actionExpanded(int) const override { return chevron_->isOpen(); }
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Grouping; }
    // The id is copied because a rebuild may delete this row before the queued call runs. With the
    // section as the context object, Qt drops the call if the section is destroyed first.
    void triggerAction(int) override {
        // Queued: the toggle may be pressed from within this row's own event handling.
        QMetaObject::invokeMethod(
            &section_, [section = &section_, id = id_] { section->toggle(id); }, Qt::QueuedConnection);
    }

protected:
    void leaveEvent(QEvent* event) override {
        PaintedActionList::leaveEvent(event);
        // Set after the base class has handled the leave, so the row keeps the hand whatever
        // cursor that left behind.
        setCursor(Qt::PointingHandCursor);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The highlight reaches 6 past the row on both sides, into the card's margins of 14, and
        // stays 2 short of its top and bottom.
        hover_->paint(painter, QRectF(rect()).adjusted(-6, 2, 6, -2));
        // Inside the row: the card clips anything outside it.
        if (focusedAction() == 0) paintFocusRing(painter, QRectF(rect()).adjusted(3, 3, -3, -3), 8);
    }

private:
    // With zero days of reports there is nothing to compare, so one faint line stands in for the
    // figure. Otherwise the sold text and, where there is one, its coloured change stand over the
    // number of days.
    QWidget* salesFigure(const PriceChangeImpact& impact) {
        if (impact.days == 0)
            return new ThemedLabel(tr("Waiting for sales reports"), ColorToken::faintText,
                                   Theme::font(TextStyle::callout), this);
        auto* figure = new QWidget(this);
        auto* column = new QVBoxLayout(figure);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        first->addStretch(1);
        first->addWidget(priceLabel(PriceChangeTexts::soldText(impact), ColorToken::text,
                                    Theme::tabularFont(TextStyle::callout), figure));
        if (const auto change = PriceChangeTexts::soldChangeText(impact))
            first->addWidget(priceLabel(*change, salesToneText(PriceChangeTexts::salesTone(impact)),
                                        Theme::font(TextStyle::callout, QFont::DemiBold), figure));
        column->addLayout(first);
        auto* days = priceLabel(PriceChangeTexts::daysText(impact), ColorToken::secondaryText,
                                Theme::font(TextStyle::caption), figure);
        days->setAlignment(Qt::AlignRight);
        column->addWidget(days);
        return figure;
    }

    PriceChangesSection& section_;
    std::string id_;
    QString name_;
    QString description_;
    HoverFade* hover_;
    TurningChevron* chevron_ = nullptr;
};

// The open change's territories: those that sold first, the quiet ones on request.
class PriceChangesSection::Detail : public QWidget {
public:
    // Builds the whole detail at once, quiet territories included, so showing those later just
    // opens a box. It reads `impact` during construction and keeps no reference to it.
    Detail(PriceChangesSection& section, const PriceChangeImpact& impact, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(26, 0, 0, 12);
        column->setSpacing(6);
        auto* heads = new QHBoxLayout;
        heads->setSpacing(12);
        // A width of 0 means the column takes the remaining space, as the units column does in
        // `territoryLine`.
        const auto head = [this, heads](const QString& text, int width, Qt::Alignment alignment) {
            auto* label = new CapsLabel(text, ColorToken::secondaryText, this);
            label->setAlignment(alignment);
            if (width > 0) label->setFixedWidth(width);
            heads->addWidget(label, width > 0 ? 0 : 1);
        };
        head(tr("Country"), 150, Qt::AlignLeft);
        head(tr("Price before → after"), 210, Qt::AlignLeft);
        head(tr("Sold before / after"), 0, Qt::AlignLeft);
        head(tr("Proceeds before → after"), 170, Qt::AlignRight);
        column->addLayout(heads);

        const auto sold = PriceChangeTexts::soldTerritories(impact);
        const auto quiet = PriceChangeTexts::quietTerritories(impact);
        // One maximum for the whole change, so bars of the sold and the quiet territories share a
        // scale.
        const int64_t maxUnits = PriceChangeTexts::maxUnits(impact);
        // With zero days the row already says it is waiting for reports, so the lack of sales is
        // stated only once some days are covered.
        if (impact.days > 0 && sold.empty())
            column->addWidget(priceLabel(PriceChangeTexts::noSalesText(impact.days),
                                         ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
        for (const TerritoryPriceImpact* territory : sold)
            column->addWidget(territoryLine(*territory, maxUnits, this));
        // Without quiet territories neither the button nor the box is made, and `quietBox_` stays
        // null for callers to check.
        if (!quiet.empty()) {
            quietButton_ =
                new LinkButton(QString::fromStdString(PriceChangeTexts::quietButtonText(quiet.size(), false)),
                               Theme::font(TextStyle::caption), this);
            column->addWidget(quietButton_, 0, Qt::AlignLeft);
            quietLines_ = new QWidget(this);
            quietLines_->setObjectName(QStringLiteral("quietTerritories"));
            auto* lines = new QVBoxLayout(quietLines_);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(6);
            for (const TerritoryPriceImpact* territory : quiet)
                lines->addWidget(territoryLine(*territory, maxUnits, quietLines_));
            quietBox_ = new ExpandBox(quietLines_, this);
            column->addWidget(quietBox_);
            // Sets the box and the button's text together so they cannot disagree. The count is
            // captured by value because `quiet` is local to the constructor.
            const auto showQuiet = [this, count = quiet.size()](bool shown, bool animated) {
                quietBox_->setOpen(shown, animated);
                quietButton_->setText(
                    QString::fromStdString(PriceChangeTexts::quietButtonText(count, shown)));
            };
            // Takes up the section's flag without animation: a rebuild with new figures keeps the
            // quiet territories open if they were.
            showQuiet(section.showQuiet_, false);
            connect(quietButton_, &QPushButton::clicked, this, [&section, showQuiet] {
                // The flag is kept in the section because this detail is deleted at the next
                // rebuild.
                section.showQuiet_ = !section.showQuiet_;
                showQuiet(section.showQuiet_, true);
            });
        }
        auto* footer = new QHBoxLayout;
        footer->setContentsMargins(0, 4, 0, 0);
        footer->setSpacing(12);
        footer->addWidget(legendItem(tr("Before"), ColorToken::faintText, this));
        footer->addWidget(legendItem(tr("After"), ColorToken::accent, this));
        footer->addWidget(new ThemedLabel(tr("Proceeds are what Apple pays you, in the currency it pays that "
                                             "country in."),
                                          ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
        footer->addStretch(1);
        column->addLayout(footer);
    }

    // The quiet territories' place, when the change has any.
    ExpandBox* quietBox() const { return quietBox_; }

private:
    ActionButton* quietButton_ = nullptr;
    QWidget* quietLines_ = nullptr;
    ExpandBox* quietBox_ = nullptr;
};

PriceChangesSection::PriceChangesSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("priceChanges"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new ThemedLabel(tr("Price changes Lumo sent"), ColorToken::text,
                                     Theme::font(TextStyle::headline), this));
    title->addWidget(
        new InfoTip(tr("Each row is one upload for one product. Sales compare the same number of days "
                       "before and after it, from Apple's daily sales reports; the day of the change "
                       "is left out because it mixes both prices. Under 20 sales in total is too few "
                       "to judge and reads grey."),
                    this));
    title->addStretch(1);
    column->addLayout(title);
    vendorNote_ =
        new ThemedLabel(tr("Add your vendor number in Settings to see sales before and after each change."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    column->addWidget(vendorNote_);
    // Rows, dividers and detail boxes all become direct children of this card; `rowOf`, `rows` and
    // `rebuild` search it by type.
    card_ = new CardSurface(this);
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setContentsMargins(14, 0, 14, 0);
    cardLayout_->setSpacing(0);
    column->addWidget(card_);
    // Hidden until `show` is given at least one change.
    hide();
}

// Replaces the list and keeps the open change open if it is still listed. If it has gone, the
// quiet territories' flag is reset with it, so it cannot carry over to another change.
void PriceChangesSection::show(std::vector<PriceChangeImpact> impacts, bool hasVendor) {
    impacts_ = std::move(impacts);
    const bool stillListed =
        openID_ && std::ranges::any_of(impacts_, [this](const PriceChangeImpact& impact) {
            return impact.event.id() == *openID_;
        });
    if (!stillListed) {
        openID_.reset();
        showQuiet_ = false;
    }
    vendorNote_->setVisible(!hasVendor);
    // An empty list hides the section, and the rebuild then just clears the card.
    setVisible(!impacts_.empty());
    rebuild();
}

// With A open, pressing A closes it and pressing B closes A and opens B; with none open, the
// pressed one opens. An id no longer in the list is ignored, as the queued call may arrive after
// new figures have replaced it.
void PriceChangesSection::toggle(const std::string& eventID) {
    const auto impact = std::ranges::find_if(
        impacts_, [&eventID](const PriceChangeImpact& listed) { return listed.event.id() == eventID; });
    if (impact == impacts_.end()) return;
    // `closeDetail` reads `openID_` to find the row, so the id may be cleared or replaced only
    // after this call.
    if (openID_) closeDetail();
    if (openID_ == eventID) {
        openID_.reset();
        return;
    }
    openID_ = eventID;
    // Another change starts with its quiet territories hidden; `Detail` reads this flag while it
    // is built, so it is reset before `openDetail`.
    showQuiet_ = false;
    openDetail(*impact, true);
}

// Looks through the card's direct children instead of keeping a map, so there is nothing to update
// when rows are deleted. Returns null when no row has the id.
PriceChangesSection::Row* PriceChangesSection::rowOf(const std::string& eventID) const {
    for (QWidget* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* row = dynamic_cast<Row*>(child); row && row->id() == eventID) return row;
    return nullptr;
}

// Under its row, in a box that opens with the expand spring while the detail rises in; made anew
// at each opening, so the countries without sales start hidden.
void PriceChangesSection::openDetail(const PriceChangeImpact& impact, bool animated) {
    // The row must already be in the card's layout, as the box is placed by the row's index there.
    Row* row = rowOf(impact.event.id());
    if (!row) return;
    row->setOpen(true, animated);
    auto* detail = new Detail(*this, impact, card_);
    detail_ = detail;
    detailBox_ = new ExpandBox(detail, card_);
    detailBox_->setContentRises(true);
    // Directly after the row, which puts the box above the divider that leads to the next row.
    cardLayout_->insertWidget(cardLayout_->indexOf(row) + 1, detailBox_);
    detailBox_->setOpen(true, animated);
}

// The open detail fades and its space closes with the expand spring; it goes once closed.
void PriceChangesSection::closeDetail() {
    if (Row* row = rowOf(*openID_)) row->setOpen(false);
    // Forgotten at once, so `quietBox` returns null while the old detail is still closing.
    detail_ = nullptr;
    if (!detailBox_) return;
    // Letting go of the box here allows `openDetail` to store a new one while this one still
    // animates, so the card may hold two boxes for a moment.
    ExpandBox* closing = std::exchange(detailBox_, nullptr);
    // Connected before the box is told to close, so a box that settles at once is still caught.
    connect(closing, &ExpandBox::settled, closing, [closing](bool open) {
        // Deleted later because this runs inside the box's own signal. If the box settles open
        // instead, it stays.
        if (!open) closing->deleteLater();
    });
    closing->setOpen(false);
}

ExpandBox* PriceChangesSection::quietBox() const {
    // The cast holds because `openDetail` stores nothing but a `Detail` in `detail_`, and the
    // other places set it to null.
    return detail_ ? static_cast<Detail*>(detail_)->quietBox() : nullptr;
}

// Picks the rows out by type, leaving out the dividers and detail boxes that share the card.
QList<QWidget*> PriceChangesSection::rows() const {
    QList<QWidget*> out;
    for (QWidget* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (dynamic_cast<Row*>(child)) out << child;
    return out;
}

// Deletes the card's rows, dividers and boxes, including a box that is still closing, and builds
// new ones from `impacts_`. The open change and the focus are carried over by event id, since the
// widgets themselves do not survive.
void PriceChangesSection::rebuild() {
    // The row pressed from the keyboard keeps the focus through the rebuild.
    const auto* focused = dynamic_cast<const Row*>(QApplication::focusWidget());
    // The id is copied before the rows are deleted. A focused row in another section's card is not
    // counted, so this section does not take the focus from it.
    const std::optional<std::string> focusedID =
        focused && focused->parentWidget() == card_ ? std::optional(focused->id()) : std::nullopt;
    // A handful of rows, one open: laid out afresh with new figures, the open row open at once.
    for (QWidget* child : card_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->layout() || dynamic_cast<Divider*>(child) || dynamic_cast<ExpandBox*>(child)) delete child;
    // Both may point at widgets just deleted, so they are cleared before `openDetail` can set them
    // again.
    detail_ = nullptr;
    detailBox_ = nullptr;
    for (size_t i = 0; i < impacts_.size(); ++i) {
        const PriceChangeImpact& impact = impacts_[i];
        // Built closed; for the open change `openDetail` turns the chevron without animation.
        auto* row = new Row(*this, impact, false, card_);
        cardLayout_->addWidget(row);
        if (focusedID == impact.event.id()) {
            // Shown now: a hidden widget takes no focus.
            row->show();
            row->setFocus(Qt::OtherFocusReason);
        }
        // Runs after the row is in the layout and before its divider is added, so the order is
        // row, detail, divider.
        if (openID_ == impact.event.id()) openDetail(impact, false);
        // Dividers stand between rows, not after the last: three changes get two.
        if (i + 1 < impacts_.size()) cardLayout_->addWidget(new Divider(Qt::Horizontal, card_));
    }
}

} // namespace lumo
