/*
 * Shows two pages about Vantor: an app's detail page and the sign-in page. The detail page builds
 * its widgets from its own entry and builds them anew when the entry is replaced; its action row
 * is also refilled alone, when the App Store Connect connection, its problem or the account's apps
 * change, or a lookup starts or ends. The start button there hands the matching account app to the
 * model. The sign-in page is built once and then follows the sync's working and failure state.
 */
#include "app/ui/sidebar/VantorAppDetail.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/sidebar/SidebarRows.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/ProgramIcon.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Surfaces.h"
#include "base/LocaleData.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumo {

namespace {

QWidget* detailFigure(const QString& value, Tone tone, const QString& caption, QWidget* parent) {
    auto* tile = new CardSurface(parent);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    column->addWidget(new ThemedLabel(value, toneTextColor(tone, ColorToken::text),
                                      Theme::tabularFont(TextStyle::largeTitle, QFont::Bold), tile));
    column->addWidget(
        new ThemedLabel(caption, ColorToken::secondaryText, Theme::font(TextStyle::caption), tile));
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return tile;
}

} // namespace

VantorAppDetail::VantorAppDetail(AppModel& model, SidebarOrder::Entry entry, QWidget* parent)
    : QWidget(parent), model_(model), entry_(std::move(entry)) {
    // The page is built first because refreshAction and loadAccountApps work on the row that
    // build() makes.
    build();
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::accountApps || field == F::asc || field == F::appleProblem) refreshAction();
    });
    loadAccountApps();
}

// Replaces the entry and the widgets made from it, so a pointer from startButton() does not
// outlast the call. A changed download count or star rebuilds the page but starts no new lookup;
// only another id does.
void VantorAppDetail::setEntry(SidebarOrder::Entry entry) {
    const bool newApp = entry.id != entry_.id;
    entry_ = std::move(entry);
    // A widget takes no second layout, so the old one must go before build() installs its own.
    // Deleting it leaves the widgets, which the next line removes.
    delete layout();
    // Direct children only: each deletes its own descendants, which a recursive list would still
    // name and delete twice.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // After the deletion action_ and start_ point at deleted objects; build() sets both again
    // before anything reads them.
    build();
    if (newApp) loadAccountApps();
}

std::optional<ASCApp> VantorAppDetail::accountApp() const {
    if (!entry_.trackID) return std::nullopt;
    for (const ASCApp& app : model_.portfolio().accountApps())
        if (app.id == *entry_.trackID) return app;
    return std::nullopt;
}

QString VantorAppDetail::actionText() const {
    return actionText_;
}

void VantorAppDetail::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new FilledArea(ColorToken::background, scroll);
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(page);
    content->setMaximumWidth(820);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The content takes the width up to its maximum and the stretch gets what is left: on a page
    // 1000 wide, 820 and 180, so the content keeps to one side.
    pageRow->addWidget(content, 1);
    pageRow->addStretch(0);
    scroll->setWidget(page);
    outer->addWidget(scroll);

    const QString name = QString::fromStdString(entry_.name);
    auto* header = new QHBoxLayout();
    header->setSpacing(16);
    header->addWidget(new AppIcon(entry_.iconURL, 64, name, content));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(new ThemedLabel(name, ColorToken::text, Theme::font(TextStyle::detailTitle, QFont::Bold), content));
    titles->addWidget(new ThemedLabel(tr("In Vantor · not in Lumo yet"), ColorToken::secondaryText,
                                      Theme::font(TextStyle::callout), content));
    header->addLayout(titles);
    header->addStretch(1);
    if (entry_.slug) {
        // The star symbol leads the words, which alone are read aloud.
        auto* star = new ActionButton(entry_.starred ? tr("Starred") : tr("Star"),
                                      ActionButton::Style::bordered, content);
        star->setSymbol(entry_.starred ? QStringLiteral("star.fill") : QStringLiteral("star"));
        star->setObjectName(QStringLiteral("starButton"));
        star->setToolTip(tr("Stars are the same here and in the Vantor admin."));
        // Reads entry_ when clicked. The slug is there because this button exists only for an
        // entry with one, and setEntry rebuilds it with the entry.
        connect(star, &QPushButton::clicked, this,
                [this] { model_.vantor().setStarred(*entry_.slug, !entry_.starred); });
        header->addWidget(star);
    }
    column->addLayout(header);

    auto* figures = new QHBoxLayout();
    figures->setSpacing(12);
    const int downloads = entry_.downloads;
    // Zero downloads show as a dash, not "0". The tone turns good at the threshold itself, and the
    // headline below uses the same bound, so the two agree.
    figures->addWidget(detailFigure(
        downloads <= 0 ? QStringLiteral("—") : QString::fromStdString(LocaleData::groupedInteger(downloads)),
        downloads >= SidebarOrder::popularDownloads ? Tone::good : Tone::none,
        tr("first-time downloads, last 30 days"), content));
    figures->addWidget(
        detailFigure(QStringLiteral("0"), Tone::none, tr("countries Lumo has worked on"), content));
    column->addLayout(figures);

    auto* start = new CardSurface(content);
    auto* startColumn = new QVBoxLayout(start);
    startColumn->setContentsMargins(18, 18, 18, 18);
    startColumn->setSpacing(8);
    auto* headline =
        new ThemedLabel(downloads < SidebarOrder::popularDownloads
                            ? tr("Few downloads in the last 30 days, so it waits behind the popular apps.")
                            : tr("People already download this app. Localizing it is one of the best next "
                                 "steps."),
                        ColorToken::text, Theme::font(TextStyle::title3, QFont::DemiBold), start);
    headline->setWordWrap(true);
    startColumn->addWidget(headline);
    auto* explain =
        new ThemedLabel(tr("Starting adds it to Lumo: it reads the App Store listing, tracks the words it "
                           "ranks for in the US, and then you can plan languages."),
                        ColorToken::secondaryText, Theme::font(TextStyle::callout), start);
    explain->setWordWrap(true);
    startColumn->addWidget(explain);
    startColumn->addSpacing(4);
    // Made empty here and filled by refreshAction. It must be in the card's layout before that
    // call, which takes the parent of the new widgets from it.
    action_ = new QHBoxLayout();
    action_->setSpacing(12);
    startColumn->addLayout(action_);
    column->addWidget(start);
    column->addStretch(1);
    refreshAction();
}

// Empties the action row and fills it for the first case that holds: no connection, app found,
// lookup running, app not in the account, no App Store ID. Found comes before the running lookup,
// so a refresh shows the button as soon as the list has the app.
void VantorAppDetail::refreshAction() {
    clearLayout(*action_);
    // Stays null in each case but the found one, so startButton() answers null when the app cannot
    // be started.
    start_ = nullptr;
    QWidget* owner = action_->parentWidget();
    const auto text = [&](const QString& shown) {
        actionText_ = shown;
        auto* label =
            new ThemedLabel(shown, ColorToken::secondaryText, Theme::font(TextStyle::callout), owner);
        label->setWordWrap(true);
        action_->addWidget(label, 1);
    };
    if (!model_.connections().asc()) {
        text(model_.connections().appleProblem() ? QString::fromStdString(*model_.connections().appleProblem())
                                   : tr("App Store Connect isn't reachable yet."));
        auto* settings = new LinkButton(tr("Open Settings…"), Theme::font(TextStyle::callout), owner);
        connect(settings, &QPushButton::clicked, this, &VantorAppDetail::settingsRequested);
        action_->addWidget(settings);
    } else if (const auto app = accountApp()) {
        // This case shows no sentence, so the text of an earlier one must not linger.
        actionText_.clear();
        auto* button =
            new ActionButton(tr("Start with %1").arg(QString::fromStdString(shortAppName(entry_.name))),
                             ActionButton::Style::prominent, owner);
        button->setDefault(true);
        button->setMinimumHeight(32);
        // The click adds a copy of the record found now, whatever happens to the account's list
        // later.
        connect(button, &QPushButton::clicked, this, [this, app = *app] { model_.addApp(app); });
        action_->addWidget(button);
        action_->addStretch(1);
        start_ = button;
    } else if (looking_) {
        action_->addWidget(new Spinner(16, owner));
        text(tr("Looking in App Store Connect…"));
    } else if (entry_.trackID) {
        text(tr("This app isn't in the App Store Connect account Lumo uses."));
    } else {
        text(tr("Vantor has no App Store ID for this app, so Lumo can't find it in App Store Connect."));
    }
}

void VantorAppDetail::loadAccountApps() {
    // A list already loaded is used as it is, and without a connection there is nothing to ask.
    if (!model_.connections().asc() || !model_.portfolio().accountApps().empty()) return;
    looking_ = true;
    refreshAction();
    // Numbers the lookups so that only the newest may end the search. If another app arrives
    // during lookup 1, lookup 2 starts; 1 then finishes, sees 2 in lookup_ and leaves the spinner
    // alone.
    const int lookup = ++lookup_;
    // What the coroutine needs comes as parameters, which live in its frame; captures would die
    // with the lambda at the end of this statement. The QPointer turns null if the page is deleted
    // during the wait, but the model is a plain reference and must outlive it.
    [](QPointer<VantorAppDetail> self, AppModel& model, int lookup) -> QCoro::Task<> {
        co_await model.portfolio().loadAccountApps(model.connections().asc());
        if (!self || self->lookup_ != lookup) co_return;
        self->looking_ = false;
        self->refreshAction();
    }(this, model_, lookup);
}

VantorGate::VantorGate(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* back = new QVBoxLayout(this);
    back->setContentsMargins(0, 0, 0, 0);
    auto* page = new FilledArea(ColorToken::background, this);
    back->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(18);
    column->addStretch(1);
    auto* icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setFixedSize(96, 96);
    icon->setPixmap(ProgramIcon::pixmap(96, 2));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    // The heading: its title and text 6 apart.
    auto* heading = new QVBoxLayout();
    heading->setSpacing(6);
    heading->addWidget(
        new ThemedLabel(tr("Sign in with Vantor"), ColorToken::text, Theme::font(TextStyle::largeTitle, QFont::Bold), page), 0,
        Qt::AlignHCenter);
    auto* text =
        new ThemedLabel(tr("Lumo reads your apps, their App Store listings and sales through your Vantor "
                           "workspace. Your App Store Connect key stays in Vantor."),
                        ColorToken::secondaryText, Theme::font(TextStyle::callout), page);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFixedWidth(420);
    // Centred in the column, a wrapping label asks for no height of its own.
    text->setMinimumHeight(text->heightForWidth(420));
    heading->addWidget(text, 0, Qt::AlignHCenter);
    column->addLayout(heading);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    row->addStretch(1);
    spinner_ = new Spinner(16, page);
    row->addWidget(spinner_);
    auto* signIn = new ActionButton(tr("Sign in with Vantor"), ActionButton::Style::prominent, page);
    signIn->setDefault(true);
    signIn->setMinimumHeight(34);
    connect(signIn, &QPushButton::clicked, this, [this] { model_.vantor().signIn(); });
    signIn_ = signIn;
    row->addWidget(signIn);
    row->addStretch(1);
    column->addLayout(row);
    failure_ = new ThemedLabel({}, ColorToken::bad, Theme::font(TextStyle::callout), page);
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setFixedWidth(420);
    column->addWidget(failure_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(&model_.vantor(), &VantorSync::changed, this, &VantorGate::refresh);
    // The signal tells only of later changes, so this call sets the first state.
    refresh();
}

// While the sync works, the spinner shows and the button is disabled, so a second sign-in can't be
// begun from here.
void VantorGate::refresh() {
    const VantorSync& vantor = model_.vantor();
    spinner_->setVisible(vantor.working());
    signIn_->setEnabled(!vantor.working());
    // A failure without a status sentence shows nothing; the check also guards the dereference
    // below.
    const bool failed = vantor.failed() && vantor.status();
    failure_->setVisible(failed);
    if (failed) {
        failure_->setText(QString::fromStdString(*vantor.status()));
        // The height is measured again for each sentence, as a longer one wraps to more lines at
        // the same width.
        failure_->setMinimumHeight(failure_->heightForWidth(420));
    }
}

} // namespace lumo
