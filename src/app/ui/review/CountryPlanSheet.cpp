/*
 * Shows one country's plan in a scrolled body that is thrown away and remade when its content
 * changes. startRead() drops the last evidence, rebuilds into the reading state and awaits the
 * keyword evidence; the answer fills flagged_ or readError_ and rebuilds again. Model changes,
 * another language and a copied brief also lead to rebuild(), which runs addDownloads(),
 * addLocalePart() and, once there is evidence and no draft, addPlan(). What must outlast a body,
 * such as the chosen language, the copied brief and whether the brief is unfolded, is kept in
 * members, not in widgets.
 */
#include "app/ui/review/CountryPlanSheet.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/review/CountryPlan.h"
#include "app/model/review/ReviewTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/LanguageDraftCard.h"
#include "app/ui/languages/LanguageDraftCards.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumo {
namespace {

QString planText(const std::string& text) {
    return QString::fromStdString(text);
}

ThemedLabel* planLabel(const std::string& text, ColorToken color, const QFont& font) {
    auto* label = new ThemedLabel(planText(text), color, font);
    label->setWordWrap(true);
    return label;
}

} // namespace

// App, row and visibility are copied in, so later changes to the caller's objects don't reach the
// sheet; the model is held by reference and must outlive it.
CountryPlanSheet::CountryPlanSheet(QWidget& window, AppModel& model, const TrackedApp& app,
                                   const CountryReview& row,
                                   const std::optional<VisibilityImpact>& visibility)
    : Sheet(window, QString::fromStdString(ReviewTexts::countryDisplayName(row.code))), model_(model),
      app_(app), row_(row), visibility_(visibility) {
    setObjectName(QStringLiteral("countryPlanSheet"));
    setFixedSize(570, 530);
    layout()->setContentsMargins(22, 22, 22, 22);
    layout()->setSpacing(16);
    titleLabel().setFont(Theme::font(TextStyle::title2, QFont::Bold));
    addBelowTitle(planLabel(app_.name, ColorToken::secondaryText, Theme::font(TextStyle::body)));
    auto* done = new ActionButton(tr("Done"), ActionButton::Style::bordered, this);
    // Qt makes a dialog's push buttons auto-default, so Return could press Done and close the
    // sheet without this.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    addAtTitleEnd(done);
    content().setSpacing(16);
    content().addWidget(new Divider(Qt::Horizontal, this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* holder = new QWidget;
    bodyArea_ = new QVBoxLayout(holder);
    bodyArea_->setContentsMargins(0, 0, 8, 0);
    scroll->setWidget(holder);
    content().addWidget(scroll, 1);
    // An agent's work changes these while the sheet is open; the evidence read stays as it is.
    using Field = AppModel::Field;
    new ModelRefresh(
        model_, {Field::statuses, Field::proposals, Field::listing}, [this] { rebuild(); }, this);
    // Comes last because it rebuilds at once, and rebuild() needs bodyArea_.
    startRead();
}

// The language in force, from the country and the user's choice. With no choice made CountryPlan
// settles it; an empty result means that nothing is read until a language is picked.
std::optional<std::string> CountryPlanSheet::planLocale() const {
    return CountryPlan::planLocale(row_.code, selectedLocale_);
}

void CountryPlanSheet::chooseLocale(const std::string& locale) {
    // Compared with the language in force, not with selectedLocale_, so picking the one already
    // shown neither restarts the read nor records a choice.
    if (planLocale() == locale) return;
    selectedLocale_ = locale;
    startRead();
}

// Both results are cleared before the rebuild, so one language's terms can't stand under another's
// name. Without a language the body is still rebuilt, to ask for one, and the read is skipped.
void CountryPlanSheet::startRead() {
    flagged_.reset();
    readError_.reset();
    rebuild();
    const auto locale = planLocale();
    if (!locale) return;
    // The lambda captures nothing: parameters live in the coroutine's frame, whereas captures
    // would go with the temporary lambda while the read is still awaited. The QPointer turns null
    // if the sheet is deleted in the meantime.
    [](QPointer<CountryPlanSheet> self, AppModel& model, std::string appID, std::string country,
       std::string locale) -> QCoro::Task<> {
        const std::optional<KeywordsModel::CountryEvidence> evidence =
            co_await model.keywords().readCountryEvidence(std::move(appID), std::move(country),
                                                          std::move(locale));
        // A newer read (another language) or the sheet's closing made this answer unwanted.
        if (!self || !evidence) co_return;
        self->flagged_ = evidence->flagged;
        self->readError_ = evidence->error;
        self->rebuild();
        Q_EMIT self->evidenceRead();
    }(this, model_, app_.id, row_.code, *locale);
}

void CountryPlanSheet::rebuild() {
    // Later, not now: the control that asked for the rebuild may be inside the old body.
    if (body_) {
        // A layout gives hidden widgets no room, so the old body doesn't push the new one down
        // while it waits to be deleted.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const auto after = CountryPlan::afterReleaseLines(row_, visibility_ ? &*visibility_ : nullptr);
    if (!after.empty()) {
        column->addWidget(planLabel("After release", ColorToken::text, Theme::font(TextStyle::headline)));
        column->addWidget(planLabel(after[0], ColorToken::text, Theme::font(TextStyle::body)));
        if (after.size() > 1)
            column->addWidget(
                planLabel(after[1], ColorToken::secondaryText, Theme::font(TextStyle::caption)));
    }
    addDownloads(*column);
    addLocalePart(*column);
    column->addStretch(1);
    bodyArea_->addWidget(body_);
}

void CountryPlanSheet::addDownloads(QVBoxLayout& column) {
    const auto block = CountryPlan::firstDownloads(row_, visibility_ ? &*visibility_ : nullptr);
    // Without download figures the headline is the whole message, set in body type; the caption,
    // the too-few note and the diagnosis belong to rows that have figures.
    if (!row_.downloads) {
        column.addWidget(planLabel(block.headline, ColorToken::text, Theme::font(TextStyle::body)));
        return;
    }
    column.addWidget(planLabel(block.headline, ColorToken::text, Theme::font(TextStyle::headline)));
    column.addWidget(planLabel(block.caption, ColorToken::secondaryText, Theme::font(TextStyle::caption)));
    if (block.tooFew)
        column.addWidget(planLabel("Too few downloads to judge this update here.", ColorToken::text,
                                   Theme::font(TextStyle::body)));
    if (block.diagnosis)
        column.addWidget(planLabel(*block.diagnosis, ColorToken::text, Theme::font(TextStyle::body)));
}

// Shows the first state that applies: no language, a draft for the language, a failed read, a read
// under way, then the plan. The draft comes before the evidence, so it appears even while the read
// is running.
void CountryPlanSheet::addLocalePart(QVBoxLayout& column) {
    const auto locale = planLocale();
    auto* pickerRow = new QHBoxLayout;
    pickerRow->addWidget(
        new ThemedLabel(tr("Listing language"), ColorToken::text, Theme::font(TextStyle::body)));
    picker_ = new QComboBox;
    Accessibility::namePicker(*picker_, tr("Listing language"));
    if (!locale) picker_->addItem(tr("Choose a supported language"), QString());
    for (const auto& code : CountryPlan::pickerLocales(row_.code))
        picker_->addItem(planText(CountryPlan::localeLabel(code)), planText(code));
    // findData() gives -1 for a language that isn't in the list; max() turns that into the first
    // entry, so the picker is never left blank.
    picker_->setCurrentIndex(std::max(0, picker_->findData(planText(locale.value_or("")))));
    // activated comes from the user's choice and not from setCurrentIndex(), so a rebuild can't
    // set off another read. The code is copied out before chooseLocale(), whose rebuild puts a new
    // box in picker_.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QString code = picker_->itemData(index).toString();
        if (!code.isEmpty()) chooseLocale(code.toStdString());
    });
    pickerRow->addWidget(picker_);
    pickerRow->addStretch(1);
    column.addLayout(pickerRow);

    // Emptied up front because each early return below leaves the sheet without a brief;
    // copyBrief() then does nothing and briefCopied() is false.
    brief_.clear();
    if (!locale) {
        column.addWidget(planLabel(CountryPlan::noListingText(row_.code), ColorToken::secondaryText,
                                   Theme::font(TextStyle::callout)));
        return;
    }
    if (const Proposal* draft = CountryPlan::draftFor(model_.keywords().proposals(), *locale)) {
        column.addWidget(planLabel(draft->status == "approved" ? "Approved for the next upload"
                                                               : "Awaiting independent review",
                                   ColorToken::text, Theme::font(TextStyle::headline)));
        // Only a draft in another language than the primary one gets its card here. For the
        // primary language a button closes the sheet and moves the model to the main listing's
        // step.
        if (*locale != app_.primaryLocale) {
            column.addWidget(LanguageDraftCards::make(model_, app_, *draft));
            return;
        }
        auto* open = new ActionButton(tr("Open main listing"), ActionButton::Style::bordered);
        connect(open, &QPushButton::clicked, this, [this] {
            close();
            if (model_.step() != Step::english) model_.setStep(Step::english);
        });
        column.addWidget(open, 0, Qt::AlignLeft);
        return;
    }
    // flagged_ and readError_ together tell three states apart: terms present, even an empty set,
    // means ready; only an error means failed; neither means the read is still running.
    if (!flagged_) {
        if (readError_) {
            column.addWidget(planLabel(*readError_, ColorToken::secondaryText, Theme::font(TextStyle::body)));
            return;
        }
        auto* reading = new QHBoxLayout;
        reading->addWidget(new Spinner(14));
        reading->addWidget(new ThemedLabel(tr("Reading local keywords…"), ColorToken::secondaryText));
        reading->addStretch(1);
        column.addLayout(reading);
        return;
    }
    addPlan(column, *locale);
}

// Needs flagged_ to hold a value, which addLocalePart() has checked. An empty set means that no
// term was flagged: the two lines about terms are left out, but the swap and the brief still
// follow.
void CountryPlanSheet::addPlan(QVBoxLayout& column, const std::string& locale) {
    if (!flagged_->empty()) {
        column.addWidget(planLabel(CountryPlan::flaggedLine(*flagged_), ColorToken::okayText,
                                   Theme::font(TextStyle::callout, QFont::DemiBold)));
        column.addWidget(planLabel(CountryPlan::flaggedTerms(*flagged_), ColorToken::secondaryText,
                                   Theme::font(TextStyle::caption)));
    }
    // Worked out at each rebuild from the model's present statuses, advice and listing, while
    // flagged_ stays as it was read. A model refresh can therefore change the suggestion, and the
    // brief with it.
    const auto swap =
        CountryPlan::swap(model_.keywords().statuses(), model_.keywords().advice(), model_.listing(), row_.code, locale, *flagged_);
    column.addWidget(planLabel(swap.title, ColorToken::text, Theme::font(TextStyle::headline)));
    if (swap.exchange)
        column.addWidget(planLabel(*swap.exchange, ColorToken::text, Theme::font(TextStyle::title3, QFont::DemiBold)));
    column.addWidget(planLabel(swap.sentence, ColorToken::secondaryText, Theme::font(TextStyle::callout)));

    // Set before the button is made, since its label and symbol depend on comparing this text with
    // the copied one.
    brief_ = planText(CountryPlan::brief(app_, row_.code, locale, swap.suggestion));
    auto* copy = new ActionButton(copyLabel(), ActionButton::Style::prominent);
    copy->setSymbol(briefCopied() ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &CountryPlanSheet::copyBrief);
    column.addWidget(copy, 0, Qt::AlignLeft);

    auto* text = planLabel(brief_.toStdString(), ColorToken::secondaryText, Theme::font(TextStyle::callout));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setContentsMargins(0, 5, 0, 0);
    auto* disclosure = new Disclosure(tr("Read the brief"), text);
    // Each rebuild makes a new Disclosure, so it is put back to the remembered state; otherwise a
    // model refresh would fold the brief while it is being read.
    disclosure->setExpanded(showBrief_, false);
    connect(disclosure, &Disclosure::expandedChanged, this, [this](bool expanded) { showBrief_ = expanded; });
    column.addWidget(disclosure);
}

QString CountryPlanSheet::briefText() const {
    return brief_;
}

// Compares texts rather than keeping a flag. Copy brief A, and when a new suggestion makes it B
// the button offers to copy again; if A returns, it counts as copied.
bool CountryPlanSheet::briefCopied() const {
    return copiedBrief_ == brief_ && !brief_.isEmpty();
}

QString CountryPlanSheet::copyLabel() const {
    return briefCopied() ? tr("Copied agent brief") : tr("Copy brief for your agent");
}

// Says "Copied" only once the clipboard really holds the brief.
void CountryPlanSheet::copyBrief() {
    if (brief_.isEmpty()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first so that the check below can't be passed by the same brief left over from an
    // earlier copy when the new text wasn't taken.
    clipboard->clear();
    clipboard->setText(brief_);
    if (clipboard->text() != brief_) return;
    copiedBrief_ = brief_;
    // Remakes the button with its new label and checkmark. The clicked button sits in the old
    // body, which stays alive until control returns to the event loop.
    rebuild();
}

} // namespace lumo
