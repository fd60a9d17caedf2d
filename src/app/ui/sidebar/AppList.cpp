/*
 * Lays out, paints and drives the sidebar column. SidebarListModel supplies the rows, and one
 * geometry function places the parts of an entry row for painting, tooltips and dot repaints, so
 * that these agree on where things are. User input goes to AppModel or VantorSync, and their
 * change signals bring the result back into the list, the search field, the placeholder and the
 * footer. Selection runs both ways between the list and the model, with showingSelection_ breaking
 * the loop.
 */
#include "app/ui/sidebar/AppList.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/HoverHighlight.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/PulseClock.h"
#include "app/ui/components/RowHover.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/sidebar/SidebarListModel.h"
#include "app/ui/sidebar/SidebarListView.h"
#include "app/ui/table/RowText.h"
#include "base/LocaleData.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr int sidebarRowHeight = 32;
constexpr int sidebarHeaderHeight = 30;

// The 30-day downloads: caption figures of equal width.
QFont sidebarCountFont() {
    return Theme::tabularFont(TextStyle::caption);
}

using SidebarRowGeometry = SidebarDelegate::Parts;

// The row's parts stand 10 apart, with a flexible space of at least 4 between the name and what
// follows it; the downloads and the star, the row's trailing pair, stand 8 apart.
constexpr int rowSpacing = 10;
constexpr int nameSpaceAfter = rowSpacing + 4 + rowSpacing;
constexpr int trailingSpacing = 8;

// Works from the right edge inwards: star, downloads, dot, and the name takes what is left. For a
// row at (0, 0) of 240 x 32 without downloads or dot, the star starts at x 215, the name ends
// before 215 - 24 = 191 and starts at 10 + 24 + 10 = 44, so it is 147 wide. A dot would start at
// 215 - 10 - 7 = 198 and leave the name 174 - 44 = 130.
SidebarRowGeometry sidebarGeometry(const QRect& row, const QFontMetrics& caption, int downloads, bool dot) {
    SidebarRowGeometry geometry;
    const QRect inner = row.adjusted(10, 2, -10, -2);
    geometry.icon = QRect(inner.left(), inner.center().y() - 12 + 1, 24, 24);
    // The star's place is taken up whether or not a star is painted, so the name does not change
    // width when the outline appears under the pointer.
    geometry.star = SidebarDelegate::starRect(row);
    int trailingLeft = geometry.star.left();
    if (downloads > 0) {
        const int width =
            caption.horizontalAdvance(QString::fromStdString(LocaleData::groupedInteger(downloads)));
        geometry.downloads =
            QRect(trailingLeft - trailingSpacing - width, inner.top(), width, inner.height());
        trailingLeft = geometry.downloads.left();
    }
    // Without downloads trailingLeft is still the star's left edge, so the name and the dot move
    // right into the free space.
    int nameEnd = trailingLeft - nameSpaceAfter;
    if (dot) {
        geometry.dot = QRect(trailingLeft - rowSpacing - 7, inner.center().y() - 3, 7, 7);
        nameEnd = geometry.dot.left() - nameSpaceAfter;
    }
    const int nameLeft = geometry.icon.left() + geometry.icon.width() + rowSpacing;
    // In a very narrow row the trailing parts can reach past the start of the name; the width then
    // stays at 0 instead of going negative.
    geometry.name = QRect(nameLeft, inner.top(), std::max(0, nameEnd - nameLeft), inner.height());
    return geometry;
}

} // namespace

SidebarDelegate::SidebarDelegate(AppModel& model, SidebarListModel& rows, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), rows_(rows) {}

SidebarDelegate::Parts SidebarDelegate::partsOf(const QRect& row, int downloads, bool dot) {
    return sidebarGeometry(row, QFontMetrics(sidebarCountFont()), downloads, dot);
}

// Static and independent of the row's contents, so a click can be tested against it without
// measuring any text. The vertical center is that of the whole row, not of the inset area the
// other parts use.
QRect SidebarDelegate::starRect(const QRect& row) {
    return {row.right() - 10 - 14, row.center().y() - 7, 14, 14};
}

// Headers are 30 high and the other rows 32, which is why the list is told that its item sizes are
// not uniform.
QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto& row = rows_.rows()[static_cast<size_t>(index.row())];
    return {200, row.kind == SidebarRow::Kind::header ? sidebarHeaderHeight : sidebarRowHeight};
}

// Headers and the "All apps" row are painted first and return early, each restoring the painter
// itself; what follows the two branches can count on an entry row.
void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const SidebarRow& row = rows_.rows()[static_cast<size_t>(index.row())];
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (row.kind == SidebarRow::Kind::header) {
        // The group's title as written ("In Lumo", "Popular · not localized yet").
        painter->setFont(Theme::font(TextStyle::caption, QFont::DemiBold));
        painter->setPen(Theme::color(ColorToken::secondaryText));
        painter->drawText(r.adjusted(12, 8, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovering = option.state & QStyle::State_MouseOver;
    const double hovered = hover_ ? hover_->strength(index.row()) : 0;
    // A selected row gets the full fill whatever the pointer does. Without a hover_ set, the other
    // rows get strength 0.
    paintHoverFill(*painter, QRectF(r.adjusted(4, 1, -4, -1)), 6, selected ? 1.0 : hovered);
    const QFont body = Theme::font(TextStyle::body, QFont::Medium);
    if (row.kind == SidebarRow::Kind::allApps) {
        Symbols::paint(*painter, QStringLiteral("square.grid.2x2"),
                       QRectF(r.left() + 14, r.center().y() - 7, 14, 14),
                       Theme::color(ColorToken::accentStrong));
        painter->setFont(body);
        painter->setPen(Theme::color(ColorToken::text));
        painter->drawText(r.adjusted(45, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, tr("All apps"));
        painter->restore();
        return;
    }
    const auto& call = rows_.liveCall(index.row());
    const QFontMetrics caption(sidebarCountFont());
    // The dot takes up room only while a call is live, so the name gets narrower when one starts.
    // helpEvent passes the same arguments, which keeps its tooltip areas on the painted parts.
    const SidebarRowGeometry g = sidebarGeometry(r, caption, row.entry.downloads, call.has_value());
    const auto url = row.app && row.app->iconURL ? row.app->iconURL : row.entry.iconURL;
    // Painting only looks into the cache and starts no loading. SidebarListModel::rebuild asks for
    // the icons, choosing between the two addresses in the same order, and its dataChanged after a
    // load brings the row back here to be painted with the icon.
    const std::optional<IconCache::Icon> icon = url ? IconCache::shared().cached(*url) : std::nullopt;
    const QString fullName = QString::fromStdString(row.app ? row.app->name : row.entry.name);
    AppIcon::paint(*painter, QRectF(g.icon), icon, fullName);
    // Rows with an app behind them stand out by medium weight and full opacity; rows known only by
    // their entry get the regular weight at 85 %. The name is cut with the same font it is drawn
    // in, as the weight changes its width.
    QFont nameFont = row.app ? body : Theme::font(TextStyle::body);
    painter->setFont(nameFont);
    painter->setPen(Theme::translucent(ColorToken::text, row.app ? 1.0 : 0.85));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter, RowText::cut(name, nameFont, g.name.width()));
    if (call)
        LiveDot::paint(*painter, QRectF(g.dot).center(), 7, true,
                       Theme::color(call->ok ? ColorToken::accent : ColorToken::bad), true);
    if (row.entry.downloads > 0) {
        painter->setFont(sidebarCountFont());
        painter->setPen(Theme::color(ColorToken::secondaryText));
        painter->drawText(g.downloads, Qt::AlignRight | Qt::AlignVCenter,
                          QString::fromStdString(LocaleData::groupedInteger(row.entry.downloads)));
    }
    // Rows without a slug show no star, since starring works by slug. An unstarred row shows the
    // outline only under the pointer.
    if (row.entry.slug && (row.entry.starred || hovering))
        Symbols::paint(*painter, row.entry.starred ? QStringLiteral("star.fill") : QStringLiteral("star"),
                       QRectF(g.star).adjusted(1.5, 1.5, -1.5, -1.5),
                       Theme::color(row.entry.starred ? ColorToken::yellow : ColorToken::secondaryText),
                       QFont::DemiBold);
    painter->restore();
}

// The geometry is computed as if the row had a dot, so the result is meaningful only for rows with
// a live call; syncPulse checks that before asking. Rounding outwards to whole pixels keeps the
// ring's soft edge inside the repainted area.
QRect SidebarDelegate::dotRingRect(const QRect& row, int index) const {
    const SidebarRow& shown = rows_.rows()[static_cast<size_t>(index)];
    const QFontMetrics caption(sidebarCountFont());
    const SidebarRowGeometry g = sidebarGeometry(row, caption, shown.entry.downloads, true);
    return LiveDot::ringBounds(QRectF(g.dot).center(), 7).toAlignedRect();
}

// Starts from the row's own tooltip, the full name or the group's explanation, and replaces it
// when the pointer is over the star, the downloads or the dot. An empty text, as on the "All apps"
// row, returns false and shows nothing.
bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    const SidebarRow& row = rows_.rows()[static_cast<size_t>(index.row())];
    QString tip = index.data(Qt::ToolTipRole).toString();
    if (row.kind == SidebarRow::Kind::entry) {
        const QFontMetrics caption(sidebarCountFont());
        const auto& call = rows_.liveCall(index.row());
        const SidebarRowGeometry g =
            sidebarGeometry(option.rect, caption, row.entry.downloads, call.has_value());
        // The pointer position and option.rect are both in viewport coordinates, so they compare
        // directly. The 7-pixel dot is widened by 3 on each side to a target of 13 x 13.
        const QPoint at = event->pos();
        if (row.entry.slug && g.star.contains(at))
            tip = row.entry.starred ? tr("Unstar (in Vantor too)") : tr("Star (in Vantor too)");
        else if (row.entry.downloads > 0 && g.downloads.contains(at))
            tip = QString::fromStdString(SidebarRows::downloadsTooltip(row.entry.downloads));
        else if (call && g.dot.adjusted(-3, -3, 3, 3).contains(at))
            tip = QString::fromStdString(SidebarRows::liveCallTooltip(*call));
    }
    if (tip.isEmpty()) return false;
    QToolTip::showText(event->globalPos(), plainText(tip), view);
    return true;
}

// Builds both the prompt and the problem row once; refresh then only shows, hides and relabels
// them. The closing call to refresh sets the first state, before VantorSync has signalled any
// change.
VantorSidebarFooter::VantorSidebarFooter(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    prompt_ = new QWidget(this);
    auto* column = new QVBoxLayout(prompt_);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* caption =
        new ThemedLabel(tr("Sign in with Vantor to list all your apps and share stars with the admin."),
                        ColorToken::secondaryText, Theme::font(TextStyle::caption), prompt_);
    caption->setWordWrap(true);
    signIn_ = new ActionButton(tr("Sign in with Vantor"), ActionButton::Style::bordered, prompt_);
    signIn_->setFont(Theme::font(TextStyle::caption));
    connect(signIn_, &QPushButton::clicked, this, [this] { model_.vantor().signIn(); });
    column->addWidget(caption);
    column->addWidget(signIn_, 0, Qt::AlignLeft);
    layout->addWidget(prompt_);

    problem_ = new QWidget(this);
    auto* row = new QHBoxLayout(problem_);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(6);
    row->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::badText, 13, problem_), 0,
        Qt::AlignTop);
    problemText_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), problem_);
    problemText_->setLineLimit(3);
    row->addWidget(problemText_, 1);
    auto* retry = new LinkButton(tr("Retry"), Theme::font(TextStyle::caption), problem_);
    retry->setObjectName(QStringLiteral("retryProducts"));
    connect(retry, &QPushButton::clicked, this, [this] { model_.vantor().refreshProducts(0); });
    row->addWidget(retry, 0, Qt::AlignTop);
    layout->addWidget(problem_);
    connect(&model_.vantor(), &VantorSync::changed, this, &VantorSidebarFooter::refresh);
    refresh();
}

// Signed out wins over a products error, so at most one of the two parts is visible. With a
// session and no error the whole footer hides, and the layout gives its height to the list.
void VantorSidebarFooter::refresh() {
    const VantorSync& vantor = model_.vantor();
    const bool signedOut = !vantor.session();
    prompt_->setVisible(signedOut);
    signIn_->setText(vantor.working() ? tr("Signing in…") : tr("Sign in with Vantor"));
    signIn_->setEnabled(!vantor.working());
    const bool problem = !signedOut && vantor.productsError();
    problem_->setVisible(problem);
    // The error may be dereferenced only under this condition, which includes that there is one.
    if (problem) problemText_->setText(QString::fromStdString(*vantor.productsError()));
    setVisible(signedOut || problem);
}

AppList::AppList(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), rows_(new SidebarListModel(model, this)) {
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Search apps"));
    search_->setAccessibleName(search_->placeholderText());
    search_->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);

    list_ = new SidebarListView(model_, *rows_, this);
    delegate_ = new SidebarDelegate(model_, *rows_, list_);
    delegate_->setHover(new RowHover(*list_));
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setUniformItemSizes(false);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    layout->addWidget(list_, 1);

    // A child of the viewport outside any layout of the list, so it lies over the rows' area and
    // has to be sized by hand: in showPlaceholder, and in eventFilter when the viewport is
    // resized.
    placeholder_ = new QWidget(list_->viewport());
    auto* column = new QVBoxLayout(placeholder_);
    column->setAlignment(Qt::AlignCenter);
    placeholderSymbol_ =
        new SymbolView(QStringLiteral("square.stack"), ColorToken::faintText, 32, placeholder_);
    placeholderTitle_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::headline), placeholder_);
    placeholderText_ =
        new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), placeholder_);
    placeholderText_->setWordWrap(true);
    for (QWidget* part : {static_cast<QWidget*>(placeholderSymbol_), static_cast<QWidget*>(placeholderTitle_),
                          static_cast<QWidget*>(placeholderText_)})
        column->addWidget(part, 0, Qt::AlignHCenter);
    placeholderTitle_->setAlignment(Qt::AlignCenter);
    placeholderText_->setAlignment(Qt::AlignCenter);
    // Among event filters the one installed last runs first, so a click on a star can be held back
    // before the list turns it into a selection.
    list_->viewport()->installEventFilter(this);

    footer_ = new VantorSidebarFooter(model_, this);
    layout->addWidget(footer_);

    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.setSidebarQuery(text.toStdString()); });
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // Ignores the changes showSelection makes itself, and the invalid index left when
                // the current row is cleared. Otherwise searching an app out of the list would
                // count as the user choosing something else.
                if (showingSelection_ || !index.isValid()) return;
                const QString id = index.data(SidebarListModel::idRole).toString();
                if (!id.isEmpty()) model_.setSelectedAppID(id.toStdString());
            });
    connect(list_, &QListView::customContextMenuRequested, this, &AppList::showContextMenu);
    // A model reset drops the view's current row, so the selection is looked up again by its id,
    // which may now stand at another row.
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] {
        showSelection();
        showPlaceholder();
    });
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::selectedAppID) showSelection();
        // Text typed here comes back as a change of the query. Setting the equal text again would
        // move the cursor to the end while the user types in the middle, hence the comparison.
        if (field == AppModel::Field::sidebarQuery && search_->text().toStdString() != model_.portfolio().sidebarQuery())
            search_->setText(QString::fromStdString(model_.portfolio().sidebarQuery()));
        // Needed besides modelReset: going from one query without matches to another leaves the
        // rows equally empty and causes no reset, yet the title quotes the query. The rows are
        // already up to date here, because rows_ connected to the same signal earlier, in its
        // constructor, and slots run in order of connection.
        if (field == AppModel::Field::sidebarQuery || field == AppModel::Field::apps) showPlaceholder();
    });
    connect(rows_, &SidebarListModel::dotsChanged, this, &AppList::syncPulse);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) model_.vantor().refreshProducts(60);
    });
    // The rows were first built in the constructor of rows_, before its modelReset was connected
    // here, so the first state has to be shown by hand.
    showSelection();
    showPlaceholder();
}

// Runs after each refresh of the dots and whenever the list is shown, so the subscription ends
// soon after the last live call does. It also ends while the list is hidden or motion is reduced.
void AppList::syncPulse() {
    if (!isVisible() || LiveDot::reduceMotion() || !rows_->hasLiveCalls()) {
        PulseClock::shared().unsubscribe(this);
        return;
    }
    PulseClock::shared().subscribe(this, [this] {
        QWidget* viewport = list_->viewport();
        // indexAt gives row -1 where no row lies, which becomes 0. From the first visible row the
        // loop goes down until one starts below the viewport, so rows out of sight cost nothing.
        const int first = std::max(0, list_->indexAt(QPoint(0, 0)).row());
        for (int row = first; row < rows_->rowCount(); ++row) {
            const QRect shown = list_->visualRect(rows_->index(row));
            if (shown.top() > viewport->height()) break;
            if (rows_->liveCall(row)) viewport->update(delegate_->dotRingRect(shown, row));
        }
    });
}

void AppList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible here, so syncPulse can subscribe if calls are live.
    syncPulse();
}

void AppList::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    PulseClock::shared().unsubscribe(this);
}

// The row is -1 when nothing is selected or the search hides the selected app. The list then shows
// no selection while the model keeps its id, so the app is highlighted again once it is back among
// the rows.
void AppList::showSelection() {
    const auto& selected = model_.selectedAppID();
    const int row = selected ? rows_->rowOf(*selected) : -1;
    showingSelection_ = true;
    if (row >= 0)
        list_->setCurrentIndex(rows_->index(row));
    else
        list_->selectionModel()->clear();
    showingSelection_ = false;
}

// Having no apps at all goes before having no matches, so an empty portfolio is not blamed on the
// search. When neither holds, the texts keep their old values, unseen.
void AppList::showPlaceholder() {
    const bool noApps = model_.portfolio().apps().empty() && model_.vantor().products().empty();
    const bool noResults = !noApps && rows_->rows().empty();
    placeholder_->setVisible(noApps || noResults);
    placeholderSymbol_->setName(noApps ? QStringLiteral("square.stack") : QStringLiteral("magnifyingglass"));
    if (noApps) {
        placeholderTitle_->setText(tr("No apps yet"));
        placeholderText_->setText(tr("Sign in with Vantor below to see your apps."));
    } else if (noResults) {
        placeholderTitle_->setText(
            tr("No Results for “%1”").arg(QString::fromStdString(model_.portfolio().sidebarQuery())));
        placeholderText_->setText(tr("Check the spelling or try a new search."));
    }
    placeholder_->setGeometry(list_->viewport()->rect());
}

bool AppList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        placeholder_->setGeometry(list_->viewport()->rect());
    // A click on a star stars or unstars, and selects nothing.
    if (watched == list_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // Positions, indexAt and visualRect share the viewport's coordinates. The 14 x 14 star is
        // widened by 3 on each side, giving a target of 20 x 20.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = list_->indexAt(at);
        if (index.isValid()) {
            const SidebarRow& row = rows_->rows()[static_cast<size_t>(index.row())];
            if (row.kind == SidebarRow::Kind::entry && row.entry.slug &&
                SidebarDelegate::starRect(list_->visualRect(index)).adjusted(-3, -3, 3, 3).contains(at)) {
                // The change is made on release, but the press is swallowed too, since the list
                // would select the row on it.
                if (event->type() == QEvent::MouseButtonRelease)
                    model_.vantor().setStarred(*row.entry.slug, !row.entry.starred);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppList::showContextMenu(const QPoint& at) {
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid()) return;
    const SidebarRow& row = rows_->rows()[static_cast<size_t>(index.row())];
    if (row.kind != SidebarRow::Kind::entry || !row.entry.slug) return;
    QMenu menu(this);
    // Copied before the menu opens: exec runs an event loop in which the rows can be rebuilt, and
    // row would then refer to a destroyed element.
    const std::string slug = *row.entry.slug;
    const bool starred = row.entry.starred;
    menu.addAction(starred ? tr("Unstar") : tr("Star"), this,
                   [this, slug, starred] { model_.vantor().setStarred(slug, !starred); });
    // The position came in viewport coordinates, so it is mapped through the viewport and not
    // through the list.
    menu.exec(list_->viewport()->mapToGlobal(at));
}

} // namespace lumo
