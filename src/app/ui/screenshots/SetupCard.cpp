/*
 * Builds a collapsible card that sums up the screenshot choices in its header and makes its
 * controls only when it is first opened. Clicks go to the ScreenshotsScreenModel, and the widgets
 * take their state back from it in refresh(), so the model holds the choices and the card only
 * mirrors them. refresh() sets the header line and then calls refreshBody(), which returns at once
 * until SetupBody's first show event has run makeBody(). From then on refreshBody() updates the
 * pills, menu items, styles and buttons in place, and builds the problem and size lines anew.
 */
#include "app/ui/screenshots/SetupCard.h"

#include "app/model/screenshots/ScreenshotSetTexts.h"
#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/PresetPill.h"
#include "app/ui/components/TemplateMock.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/screenshots/SetsGrid.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotTemplate.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <functional>

namespace lumo {

namespace {

// Decides where deviceRow() puts a device: a core one gets a pill of its own, any other goes in
// the More menu.
bool setupIsCore(const std::string& id) {
    const auto& core = ScreenshotDevice::coreIDs();
    return std::find(core.begin(), core.end(), id) != core.end();
}

QString setupText(const std::string& text) {
    return QString::fromStdString(text);
}

// A template's choice: its thumbnail and name, outlined in the accent while chosen.
class TemplateChoice : public QAbstractButton {
public:
    // Copies the id, which refreshBody() later compares with the model's template, and fixes the
    // size once the picture and name are in the column. With the 96 by 120 picture the button is
    // at least 8 + 96 + 8 = 112 wide, more if the name is wider, and 8 + 120 + 6 + 8 = 142 high
    // plus the name's line.
    TemplateChoice(const ScreenshotTemplate& entry, QWidget* parent)
        : QAbstractButton(parent), id_(entry.id) {
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(6);
        auto* mock = new TemplateMock(setupText(entry.id), Theme::color(ColorToken::accent), this);
        mock->setFixedSize(96, 120);
        // The picture and the name let the mouse through, so a press on either lands on the button
        // beneath and counts as its click.
        mock->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(mock, 0, Qt::AlignHCenter);
        const QString name =
            setupText(entry.name) + (entry.id == ScreenshotTemplate::defaultID ? " (default)" : "");
        auto* label = new ThemedLabel(name, ColorToken::text, Theme::font(TextStyle::caption), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label, 0, Qt::AlignHCenter);
        // A button takes no height from its layout on its own.
        setFixedSize(column->sizeHint());
        // One element for a screen reader: the name under the picture, selected while chosen, with
        // what the style looks like.
        Accessibility::makeOneElement(*this, QAccessible::Button);
        setAccessibleDescription(setupText(entry.description));
        Accessibility::setSelected(*this, false);
    }
    const std::string& id() const { return id_; }
    // A shown choice that changed turns with the quick spring; a hidden one jumps.
    void setChosen(bool chosen) {
        // refreshBody() calls this for every style on each refresh; without this test an unchanged
        // choice would cut its running turn short and start another.
        if (chosen == chosen_) return;
        chosen_ = chosen;
        Accessibility::setSelected(*this, chosen);
        // The old turn must stop before another value is set, or both would write shade_. The new
        // one starts from the present shade_, so a choice undone halfway turns back from there
        // without a jump.
        delete turn_;
        if (!isVisible()) {
            setShade(chosen ? 1 : 0);
            return;
        }
        turn_ = Motion::run(this, Motion::springy(), shade_, chosen ? 1.0 : 0.0,
                            [this](const QVariant& value) { setShade(value.toDouble()); });
    }
    // How far the look is from not chosen (0) to chosen (1).
    double shade() const { return shade_; }

protected:
    // Between the two looks the accent fill and outline come in as the plain outline goes.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A spring can run past its ends, so the value is held to 0 to 1 before it is used as an
        // opacity; shade_ itself keeps what the animation gave.
        const double shade = std::clamp(shade_, 0.0, 1.0);
        const QRectF box(rect());
        // At a shade of 0.25 the accent fill is drawn at 0.25 and the plain border at 0.75, then
        // the accent edge at 0.25 over them. At 0 the second outline is left out.
        paintOutline(painter, box, 8,
                     {.fill = Theme::translucent(ColorToken::accentFill, shade),
                      .edge = Theme::translucent(ColorToken::border, 1 - shade)});
        if (shade > 0) paintOutline(painter, box, 8, {.edge = Theme::translucent(ColorToken::accent, shade)});
    }

private:
    void setShade(double shade) {
        shade_ = shade;
        update();
    }

    std::string id_;
    // The state the choice is in or turning to, while shade_ is the look it has reached on the
    // way.
    bool chosen_ = false;
    double shade_ = 0;
    // Becomes null when the animation is deleted, whoever deletes it, so setChosen() can delete it
    // without checking and never holds a stale pointer.
    QPointer<QVariantAnimation> turn_;
};

// The open part, made when it first shows: closed, as it starts, it costs the step nothing.
class SetupBody : public QWidget {
public:
    // Keeps the maker for the first show and sets only the empty column, which makeBody() fetches
    // back through layout() and casts to QVBoxLayout; it has to be in place before the maker runs.
    SetupBody(std::function<void(QWidget&)> make, QWidget* parent) : QWidget(parent), make_(std::move(make)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 10, 0, 0);
        column->setSpacing(14);
    }

protected:
    // Sent as the disclosure opens, before it measures the height to open to.
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // An empty maker means the parts exist already, so closing and opening again keeps the
        // same widgets.
        if (!make_) return;
        const auto make = std::move(make_);
        // A moved-from std::function is left in an unspecified state, so it is emptied by hand for
        // the test above to hold at the next show. Doing this before the call also means that a
        // show event during the making cannot make the parts twice.
        make_ = nullptr;
        make(*this);
        for (QWidget* part : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            part->show(); // made while showing: not shown with their parent
    }

private:
    std::function<void(QWidget&)> make_;
};

} // namespace

// The header is complete after this, but the body is still an empty column. The refresh() at the
// end therefore fills the summary and the pill only. The model is kept by reference and has to
// outlive the card.
SetupCard::SetupCard(ScreenshotsScreenModel& screen, QWidget* parent) : Card(parent), screen_(screen) {
    auto* body = new SetupBody([this](QWidget& body) { makeBody(body); }, this);
    disclosure_ = new Disclosure(tr("Set-up"), body, this);
    disclosure_->header().setObjectName(QStringLiteral("screenshotsSetupHeader"));
    disclosure_->label().setFont(Theme::font(TextStyle::headline));
    // Relies on the disclosure's header being laid out by a QHBoxLayout; the cast is unchecked, so
    // a different layout there would break this.
    auto* header = static_cast<QHBoxLayout*>(disclosure_->header().layout());
    header->setSpacing(10);
    // The label gives up its stretch so that the summary, added with a stretch of 1, takes the
    // free width and is the part that shortens, with the pill kept at the end of the line.
    header->setStretchFactor(&disclosure_->label(), 0);
    summary_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout),
                               &disclosure_->header());
    summary_->setElided(true);
    header->addWidget(summary_, 1);
    pill_ = new Pill({}, Tone::none, &disclosure_->header());
    header->addWidget(pill_);
    content().addWidget(disclosure_);
    refresh();
}

// Adds the four parts from top to bottom. sizes_ is set after the three helpers have set their own
// members, which lets refreshBody() take a non-null sizes_ as proof that all the others exist.
void SetupCard::makeBody(QWidget& body) {
    auto* column = static_cast<QVBoxLayout*>(body.layout());
    column->addWidget(deviceRow(&body));
    column->addWidget(styleCard(&body));
    column->addWidget(setsCard(&body));
    auto* sizes = new Card(&body);
    sizes->content().setSpacing(6);
    sizes->content().addWidget(
        new ThemedLabel(tr("Sizes"), ColorToken::text, Theme::font(TextStyle::headline), sizes));
    auto* sizeLines = new QWidget(sizes);
    sizes_ = new QVBoxLayout(sizeLines);
    sizes_->setContentsMargins(0, 0, 0, 0);
    sizes_->setSpacing(6);
    sizes->content().addWidget(sizeLines);
    sizes->content().addWidget(new ThemedLabel(tr("1–10 images per display (portrait and landscape iPad "
                                                  "share one set) · PNG or JPEG · no transparency"),
                                               ColorToken::secondaryText, Theme::font(TextStyle::caption),
                                               sizes));
    column->addWidget(sizes);
    // The parts were made without their state, so they are filled here rather than at the model's
    // next change.
    refreshBody();
}

// Each widget carries its device id in the "deviceID" property, from which refreshBody() finds its
// state, so a new kind of device control needs that property too.
QWidget* SetupCard::deviceRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* flow = new FlowLayout(6, row);
    auto* label =
        new ThemedLabel(tr("Devices"), ColorToken::secondaryText, Theme::font(TextStyle::sectionTitle), row);
    label->setContentsMargins(0, 5, 4, 0);
    flow->addWidget(label);
    auto* more = new QMenu(row);
    more->setObjectName(QStringLiteral("screenshotsMoreDevices"));
    for (const ScreenshotDevice& device : ScreenshotDevice::all()) {
        const std::string id = device.id;
        if (setupIsCore(id)) {
            auto* pill = new PresetPill(setupText(device.label), false, row);
            pill->setToolTip(setupText(device.requirement));
            pill->setProperty("deviceID", setupText(id));
            // Asks for the opposite of what the model holds, whatever the pill shows. The id is
            // captured by copy because the click comes long after the loop has ended.
            connect(pill, &QAbstractButton::clicked, this,
                    [this, id] { screen_.setDevice(id, !screen_.hasDevice(id)); });
            flow->addWidget(pill);
            devicePills_.push_back(pill);
        } else {
            QAction* action = more->addAction(setupText(device.label));
            action->setCheckable(true);
            action->setToolTip(setupText(device.requirement));
            action->setProperty("deviceID", setupText(id));
            // toggled brings the item's new state, which is passed on only if the model differs.
            // An item set to what the model already holds asks for nothing.
            connect(action, &QAction::toggled, this, [this, id](bool on) {
                if (on != screen_.hasDevice(id)) screen_.setDevice(id, on);
            });
            deviceActions_.push_back(action);
        }
    }
    auto* moreButton = new QToolButton(row);
    moreButton->setText(tr("More"));
    moreButton->setMenu(more);
    moreButton->setPopupMode(QToolButton::InstantPopup);
    moreButton->setAutoRaise(true);
    flow->addWidget(moreButton);
    return row;
}

// Lays out the style's name and description over a row with a choice per template. The description
// and the chosen outline stay blank until refreshBody() sets them.
QWidget* SetupCard::styleCard(QWidget* parent) {
    auto* card = new Card(parent);
    card->content().setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(new ThemedLabel(tr("Style"), ColorToken::text, Theme::font(TextStyle::headline), card));
    header->addStretch(1);
    styleDescription_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), card);
    styleDescription_->setLineLimit(2);
    styleDescription_->setWrapsOnlyWhenNarrow(); // as wide as it needs, up to 420, before it wraps
    styleDescription_->setMaximumWidth(420);
    styleDescription_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addWidget(styleDescription_);
    card->content().addLayout(header);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (const ScreenshotTemplate& entry : ScreenshotTemplate::all()) {
        auto* choice = new TemplateChoice(entry, card);
        const std::string id = entry.id;
        connect(choice, &QAbstractButton::clicked, this, [this, id] { screen_.setTemplate(id); });
        row->addWidget(choice);
        // The header declares this list as plain QWidget pointers, since TemplateChoice is local
        // to this file. refreshBody() casts them back unchecked, so nothing but a TemplateChoice
        // may go in.
        templateButtons_.push_back(choice);
    }
    row->addStretch(1);
    card->content().addLayout(row);
    return card;
}

// Holds the folder's state: a title with the counts, the two folder buttons, the grid and the
// problem lines. The buttons only ask the model; results reach the card through refresh().
QWidget* SetupCard::setsCard(QWidget* parent) {
    auto* card = new Card(parent);
    card->content().setSpacing(8);
    auto* header = new QHBoxLayout;
    setsHeader_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), card);
    header->addWidget(setsHeader_);
    header->addStretch(1);
    auto* show = new ActionButton(tr("Show folder"), ActionButton::Style::bordered, card);
    connect(show, &QPushButton::clicked, this, [this] { screen_.openFolder(); });
    header->addWidget(show);
    check_ = new ActionButton(tr("Check now"), ActionButton::Style::bordered, card);
    connect(check_, &QPushButton::clicked, this, [this] { screen_.checkNow(); });
    header->addWidget(check_);
    card->content().addLayout(header);
    setsGrid_ = new SetsGrid(card);
    card->content().addWidget(setsGrid_);
    // The problem lines get a widget of their own, so that refreshBody() can hide them as one; a
    // hidden widget takes no spacing in the card's layout.
    auto* problems = new QWidget(card);
    problems_ = new QVBoxLayout(problems);
    problems_->setContentsMargins(0, 0, 0, 0);
    problems_->setSpacing(2);
    card->content().addWidget(problems);
    return card;
}

void SetupCard::refresh() {
    const ScreenshotBrief brief = screen_.brief();
    summary_->setText(setupText(ScreenshotSetTexts::setupSummary(brief, screen_.templateID())));
    const auto& report = screen_.report();
    // Before any check there is no report and so nothing to put in the pill; it is hidden rather
    // than shown empty.
    pill_->setVisible(report.has_value());
    if (report) {
        const PillText pill = ScreenshotSetTexts::setupPill(*report);
        pill_->set(setupText(pill.text), pill.tone);
    }
    refreshBody();
}

// Runs from makeBody() once and from each refresh(). It may run at any time, as it reads
// everything from the model and leaves the choices alone.
void SetupCard::refreshBody() {
    if (!sizes_) return; // not opened yet
    for (PresetPill* pill : devicePills_)
        pill->setOn(screen_.hasDevice(pill->property("deviceID").toString().toStdString()), true);
    // A refused untick (the last chosen device) ticks the item again at once.
    for (QAction* action : deviceActions_) {
        // setChecked() would emit toggled, the signal that carries the user's choice to the model;
        // blocked, a refresh cannot pass for one.
        const QSignalBlocker quiet(action);
        action->setChecked(screen_.hasDevice(action->property("deviceID").toString().toStdString()));
    }
    styleDescription_->setText(setupText(ScreenshotSetTexts::templateDescription(screen_.templateID())));
    for (QWidget* button : templateButtons_) {
        auto* choice = static_cast<TemplateChoice*>(button);
        choice->setChosen(choice->id() == screen_.templateID());
    }
    const ScreenshotBrief brief = screen_.brief();
    const auto& report = screen_.report();
    setsHeader_->setText(setupText(ScreenshotSetTexts::header(brief.languages.size(), brief.devices.size())));
    // A check of a large folder takes a moment on its worker; the button says so until it ends.
    check_->setEnabled(!screen_.checking());
    check_->setText(screen_.checking() ? tr("Checking…") : tr("Check now"));
    // The grid gets a null report until a check has given one, and still shows the languages and
    // devices of the brief.
    setsGrid_->showSets(brief, report ? &*report : nullptr);
    // The old lines go first, also when there is no report now, so none is left over from an
    // earlier check.
    clearLayout(*problems_);
    if (report)
        for (const std::string& line : ScreenshotSetTexts::problemLines(*report)) {
            auto* label = new ThemedLabel(setupText(line), ColorToken::bad,
                                          Theme::font(TextStyle::caption), problems_->parentWidget());
            label->setWordWrap(true);
            problems_->addWidget(label);
        }
    // Tested after the lines are added: a report without problems leaves the count at 0 and hides
    // the whole block.
    problems_->parentWidget()->setVisible(problems_->count() > 0);
    clearLayout(*sizes_);
    // One line per chosen device, in the brief's order: with two devices chosen there are two
    // lines, and a device dropped from the brief loses its line here.
    for (const ScreenshotDevice& device : brief.devices) {
        auto* line =
            new ThemedLabel(setupText(ScreenshotSetTexts::sizeLine(device)), ColorToken::secondaryText,
                            Theme::font(TextStyle::callout), sizes_->parentWidget());
        line->setWordWrap(true);
        sizes_->addWidget(line);
    }
}

} // namespace lumo
