/*
 * Builds one card with three alternative bodies: a request for a vendor number, a waiting line,
 * and the full effect of an update on downloads. The bodies are made once by the constructor; each
 * refresh() asks ImpactCardTexts::state which one applies, shows it and fills it from the model.
 * Rows and wording are worked out by ImpactLists and ImpactCardTexts, and the code here hands the
 * results to the child widgets, hiding a line when its optional text is empty. The "Show all"
 * button reruns refreshCountries() alone, so that method reads the model afresh and relies on
 * nothing kept from the last refresh but showAllCountries_.
 */
#include "app/ui/overview/ImpactCard.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/FigureExplanations.h"
#include "app/model/ImpactModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/ValueTexts.h"
#include "app/model/overview/ImpactCardTexts.h"
#include "app/model/overview/ImpactLists.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/overview/CountryBars.h"
#include "app/ui/overview/DownloadsChart.h"
#include "app/ui/overview/EarlierUpdatesChart.h"
#include "base/UTCDays.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

// The label starts without text, so callers set it afterwards, once while building or again at
// each refresh.
ThemedLabel* impactCardLabel(QWidget* parent, TextStyle style = TextStyle::callout) {
    auto* label = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(style), parent);
    label->setWordWrap(true);
    return label;
}

// A function rather than a constant, so the translation is looked up when the card is built and
// not during static initialisation, before a translator can be installed.
QString impactCardTitleText() {
    return QObject::tr("Did the update work?");
}

} // namespace

// No part is hidden here, so refresh() has to run, or the card be hidden, before it is first seen.
// OverviewScreen::makeImpactCard sees to that as soon as it has made the card.
ImpactCard::ImpactCard(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Its "Every country" is heard apart from the visibility card's.
    Accessibility::makeGroup(*this, impactCardTitleText());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    vendorNeeded_ = makeVendorNeeded();
    waiting_ = makeWaiting();
    full_ = makeFull();
    column->addWidget(vendorNeeded_);
    column->addWidget(waiting_);
    column->addWidget(full_);
}

QWidget* ImpactCard::makeVendorNeeded() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        new ThemedLabel(impactCardTitleText(), ColorToken::text, Theme::font(TextStyle::headline), part));
    auto* text = impactCardLabel(part);
    text->setText(tr("Lumo can show downloads per country before and after each update. It needs your vendor "
                     "number from App Store Connect → Payments and Financial Reports."));
    column->addWidget(text);
    auto* add = new ActionButton(tr("Add vendor number…"), ActionButton::Style::bordered, part);
    // Nothing here waits for the number to be entered: OverviewScreen refreshes the card when
    // Field::vendorNumber changes, and the state is then worked out again.
    connect(add, &QPushButton::clicked, this, [this] { model_.openSettings(SettingsTab::account); });
    column->addWidget(add, 0, Qt::AlignLeft);
    return part;
}

QWidget* ImpactCard::makeWaiting() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(
        new ThemedLabel(impactCardTitleText(), ColorToken::text, Theme::font(TextStyle::headline), part));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    waitingSpinner_ = new Spinner(14, part);
    waitingText_ = impactCardLabel(part);
    row->addWidget(waitingSpinner_, 0, Qt::AlignVCenter);
    row->addWidget(waitingText_, 1, Qt::AlignVCenter);
    column->addLayout(row);
    return part;
}

// `title` is an out parameter: the label is made without text and its pointer stored in the
// caller's member, which the caller then fills. The caption is fixed, so its label is not kept.
// The caller also has to add the returned header to a layout.
QWidget* ImpactCard::makeSectionHeader(ThemedLabel*& title, const QString& caption) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(8);
    title =
        new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::subheadline, QFont::DemiBold), header);
    row->addWidget(title);
    auto* note = new ThemedLabel(caption, ColorToken::secondaryText, Theme::font(TextStyle::caption), header);
    row->addWidget(note);
    FirstBaseline::align(*row, {title, note});
    row->addStretch(1);
    return header;
}

QWidget* ImpactCard::makeHeadline() {
    auto* headline = new QWidget(this);
    auto* row = new QHBoxLayout(headline);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* left = new CardHeader(impactCardTitleText(), headline);
    left->setSpacing(6, 3);
    left->setInfo(tr(FigureExplanations::firstDownloads));
    // The header makes these three labels; the pointers are kept so that refreshHeadline() can
    // fill them and hide the spike and status lines when there is nothing to say.
    summary_ = &left->addLine();
    spike_ = &left->addLine();
    status_ = &left->addLine({}, ColorToken::secondaryText, Theme::font(TextStyle::caption));
    row->addWidget(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    // The colour given here is a starting value; refreshHeadline() sets it by the release's tone
    // each time there is a change to show.
    change_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), headline);
    totals_ =
        new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::callout), headline);
    right->addWidget(change_, 0, Qt::AlignRight);
    right->addWidget(totals_, 0, Qt::AlignRight);
    row->addLayout(right);
    return headline;
}

QWidget* ImpactCard::makeFull() {
    auto* part = new QWidget(this);
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeHeadline());
    chart_ = new DownloadsChart(part);
    chart_->setFixedHeight(170);
    column->addWidget(chart_);
    newHeader_ = makeSectionHeader(
        newTitle_, tr("Languages this update added, and countries with their first downloads"));
    column->addWidget(newHeader_);
    newCountries_ = new CountryBars(part);
    column->addWidget(newCountries_);
    // Symbol and text sit in one widget, so hiding the line takes its sparkles symbol away too.
    firstDownloadsLine_ = new QWidget(part);
    auto* firstRow = new QHBoxLayout(firstDownloadsLine_);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(6);
    firstRow->addWidget(
        new SymbolView(QStringLiteral("sparkles"), ColorToken::secondaryText, 13, firstDownloadsLine_), 0,
        Qt::AlignTop);
    firstDownloads_ = impactCardLabel(firstDownloadsLine_);
    firstRow->addWidget(firstDownloads_, 1);
    column->addWidget(firstDownloadsLine_);
    everyHeader_ = makeSectionHeader(everyTitle_, tr("Bar length is downloads; grey before, colour after"));
    // This has to follow makeSectionHeader(), which assigns everyTitle_; until then the pointer is
    // null. The text is the same for each update, unlike newTitle_, which carries the version and
    // is set in refreshFull().
    everyTitle_->setText(tr("Every country"));
    column->addWidget(everyHeader_);
    everyCountry_ = new CountryBars(part);
    column->addWidget(everyCountry_);
    showAll_ = new LinkButton({}, Theme::font(TextStyle::callout), part);
    connect(showAll_, &QPushButton::clicked, this, [this] {
        // The choice is a member, so later refreshes of the model keep it. Only the country rows
        // depend on it, which is why the chart and the headline are left alone.
        showAllCountries_ = !showAllCountries_;
        refreshCountries();
    });
    column->addWidget(showAll_, 0, Qt::AlignLeft);
    noDownloads_ = impactCardLabel(part);
    column->addWidget(noDownloads_);
    auto* footnote = impactCardLabel(part, TextStyle::caption);
    footnote->setText(
        tr("Same number of days on each side of the go-live date. Seasons, features and ads move "
           "downloads too, so read this as a signal, not proof."));
    column->addWidget(footnote);
    earlier_ = new EarlierUpdatesChart(part);
    column->addWidget(earlier_);
    return part;
}

// Works out the state from two facts, the vendor number and whether the model holds an impact. The
// full part dereferences that impact without a test, so State::full may be returned only when the
// second fact is true.
void ImpactCard::refresh() {
    const auto& impact = model_.impact().impact();
    const auto state = ImpactCardTexts::state(model_.connections().vendorNumber(), impact.has_value());
    vendorNeeded_->setVisible(state == ImpactCardTexts::State::needsVendorNumber);
    waiting_->setVisible(state == ImpactCardTexts::State::waiting);
    full_->setVisible(state == ImpactCardTexts::State::full);
    if (state == ImpactCardTexts::State::waiting) {
        // The spinner and the text read the same loading flag, so they agree: a sales status shown
        // after loading has ended has no spinner turning beside it.
        waitingSpinner_->setVisible(model_.impact().impactLoading());
        waitingText_->setText(QString::fromStdString(
            ImpactCardTexts::waitingText(model_.impact().impactLoading(), model_.impact().salesStatus())));
    }
    if (state == ImpactCardTexts::State::full) refreshFull();
}

// Call this only while the model holds an impact, as refresh() does for State::full. The order
// matters within: the new languages give the reasons, the reasons give the new rows, and the new
// rows decide which countries are left for the first-downloads line.
void ImpactCard::refreshFull() {
    const ReleaseImpact& impact = *model_.impact().impact();
    refreshHeadline();
    const auto& daily = model_.impact().impactDaily();
    chart_->show(daily.days, impact.version, UTCDays::parse(impact.liveDate), impact.days, daily.missing);

    const auto reasons =
        ImpactLists::reasons(impact, ImpactLists::newLanguages(impact, model_.impact().releaseListings()));
    const auto newRows = ImpactLists::newRows(impact, reasons);
    // The codes tell the bars which of their countries are new. refreshCountries() passes an empty
    // set and no reasons for the other list.
    std::set<std::string> newCodes;
    for (const auto& row : newRows)
        newCodes.insert(row.country);
    newHeader_->setVisible(!newRows.empty());
    newCountries_->setVisible(!newRows.empty());
    newTitle_->setText(tr("New in %1").arg(QString::fromStdString(impact.version)));
    // The scale comes from the whole impact, and refreshCountries() uses the same one, so a bar
    // here can be compared with a bar under "Every country".
    newCountries_->show(newRows, ImpactLists::barScale(impact), newCodes, reasons);

    std::vector<std::string> names;
    for (const auto& row : ImpactLists::moreCountries(impact, newRows))
        names.push_back(PlaceNames::countryName(row.country));
    const auto firstDownloads = ImpactCardTexts::firstDownloadsLine(names);
    firstDownloadsLine_->setVisible(firstDownloads.has_value());
    if (firstDownloads) firstDownloads_->setText(QString::fromStdString(*firstDownloads));
    // This derives the reasons and new rows a second time, because it must also work when the
    // button calls it without a refresh around it.
    refreshCountries();

    const auto noDownloads = ImpactCardTexts::noDownloadsLine(impact);
    noDownloads_->setVisible(noDownloads.has_value());
    if (noDownloads) noDownloads_->setText(QString::fromStdString(*noDownloads));
    earlier_->setVisible(!model_.impact().impactHistory().empty());
    if (!model_.impact().impactHistory().empty()) earlier_->show(model_.impact().impactHistory());
}

// Has the same precondition as refreshFull(): the impact is dereferenced untested. Where an
// optional text is missing, its label keeps the old words but is hidden, so visibility must be set
// on each pass.
void ImpactCard::refreshHeadline() {
    const ReleaseImpact& impact = *model_.impact().impact();
    summary_->setText(QString::fromStdString(ImpactCardTexts::summary(
        impact, ImpactLists::liveNote(impact, model_.selectedCycle()), ImpactLists::baselineText(impact))));
    const auto spike = ImpactLists::spikeText(impact);
    spike_->setVisible(spike.has_value());
    if (spike) spike_->setText(QString::fromStdString(*spike));
    const auto& status = model_.impact().salesStatus();
    status_->setVisible(status.has_value());
    if (status) status_->setText(QString::fromStdString(*status));
    const auto change = ImpactCardTexts::totalChange(impact);
    change_->setVisible(change.has_value());
    if (change) {
        change_->setText(QString::fromStdString(ValueTexts::percentChangeText(*change)));
        // The tone is taken from the whole impact, not from the percentage alone, so the colour is
        // not simply a matter of plus or minus here.
        change_->setColorToken(toneTextColor(ValueTexts::releaseTone(impact), ColorToken::secondaryText));
    }
    totals_->setText(QString::fromStdString(ImpactCardTexts::totalsLine(impact)));
}

void ImpactCard::refreshCountries() {
    // A reload empties the impact before the card's queued refresh hides these rows; "Show all"
    // can be pressed in between, and the refresh that follows shows the choice.
    if (!model_.impact().impact()) return;
    const ReleaseImpact& impact = *model_.impact().impact();
    const auto reasons =
        ImpactLists::reasons(impact, ImpactLists::newLanguages(impact, model_.impact().releaseListings()));
    const auto newRows = ImpactLists::newRows(impact, reasons);
    // Built from the impact together with the new rows and the further countries, so all three
    // calls must use the same impact and reasons to agree on which country belongs where.
    auto rows = ImpactLists::countryRows(impact, newRows, ImpactLists::moreCountries(impact, newRows));
    // The full count is taken before the rows are cut, since the button's label needs it. If 30
    // countries are cut to 10, showAllLabel() is still asked about 30.
    const size_t total = rows.size();
    everyHeader_->setVisible(total > 0);
    everyCountry_->setVisible(total > 0);
    // shownRows() must not exceed `total`: resize() would then append empty rows instead of
    // cutting the list.
    rows.resize(ImpactCardTexts::shownRows(total, showAllCountries_));
    everyCountry_->show(std::move(rows), ImpactLists::barScale(impact), {}, {});
    const auto label = ImpactCardTexts::showAllLabel(total, showAllCountries_);
    // Without a label there is nothing to toggle, so the button goes; the flag itself is left as
    // it was.
    showAll_->setVisible(label.has_value());
    if (label) showAll_->setText(QString::fromStdString(*label));
}

} // namespace lumo
