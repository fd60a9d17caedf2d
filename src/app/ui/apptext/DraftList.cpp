/*
 * Shows one language's drafts as a headed list on a rounded fill, with a link below that offers to
 * discard them. New drafts come in through DraftList::setDrafts, which fills the model, has the
 * view measure its height, lays the rows out and then puts the scroll position back, in that
 * order. Headings and rows stay aligned because both take their columns from
 * DraftListDelegate::columns at the width of the view's viewport. Discarding only asks and then
 * emits discardConfirmed; nothing here removes the rows.
 */
#include "app/ui/apptext/DraftList.h"

#include "app/model/PlaceNames.h"
#include "app/model/apptext/AppTextDraftRows.h"
#include "app/ui/apptext/DraftListDelegate.h"
#include "app/ui/apptext/DraftListModel.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

// The four column headings, over the same columns as the rows.
class DraftListHeadings : public QWidget {
public:
    // `rows` is the list's viewport rather than the list, so its width already leaves out a
    // visible scroll bar.
    DraftListHeadings(const QWidget& rows, QWidget* parent) : QWidget(parent), rows_(rows) {
        setFixedHeight(QFontMetrics(Theme::capsFont()).height() + 2);
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }
    void setLanguage(const QString& name) {
        // In the order of the delegate's columns, since paintEvent pairs titles and columns by
        // index.
        titles_ = {tr("English"), name, tr("Means"), tr("Second opinion")};
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(Theme::capsFont());
        painter.setPen(Theme::color(ColorToken::secondaryText));
        // The rows' width as they are painted now, which a scroll bar narrows.
        const auto shown = DraftListDelegate::columns(rows_.width());
        // There are no titles before the first setLanguage; the second bound then leaves the
        // headings blank.
        for (size_t i = 0; i < shown.size() && i < static_cast<size_t>(titles_.size()); ++i) {
            const QRect box(shown[i].x, 0, shown[i].width, height());
            RowText::paint(painter, box, titles_[static_cast<int>(i)].toUpper(), Theme::capsFont(),
                           Theme::color(ColorToken::secondaryText));
        }
    }

private:
    const QWidget& rows_;
    QStringList titles_;
};

DraftListView::DraftListView(DraftListModel& rows, QWidget* parent) : QListView(parent), rows_(rows) {
    setModel(&rows);
    setItemDelegate(new DraftListDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // The list's own rounded fill shows through.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    auto* copy = new QAction(tr("Copy Translation"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Fires only while the list itself has the focus, so it does not take over Copy from the label
    // in which part of a translation is selected.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &DraftListView::copySelection);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Fixed makes the layout take the height from sizeHint, which is the one measure worked out.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The current row's translation can be selected in part; one label at a time, whatever the
    // length of the list.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // Closing the previous row's label first keeps at most one open, and lets the
                // delegate paint that row's translation again.
                if (previous.isValid()) closePersistentEditor(previous);
                if (current.isValid()) openPersistentEditor(current);
            });
}

QSize DraftListView::sizeHint() const {
    return {QListView::sizeHint().width(), height_};
}

// Adds up row heights only until the cap is reached, so a long list costs little more than the
// rows that fit. With rows 100 high the fifth brings the total to 500, the loop stops and the view
// gets 440; two rows get 200 and an empty list gets 0.
void DraftListView::measure() {
    const int width = viewport()->width();
    measuredWidth_ = width;
    int total = 0;
    for (const DraftListEntry& entry : rows_.entries()) {
        total += DraftListDelegate::rowHeight(entry, width);
        if (total >= tallest) break;
    }
    const int height = std::min(total, tallest);
    // The parent's layout is disturbed only when the height really changed.
    if (height == height_) return;
    height_ = height;
    updateGeometry();
}

void DraftListView::focusInEvent(QFocusEvent* event) {
    // Tabbing in lands on the first draft, so the first Down goes to the second and a screen reader
    // hears a row rather than the bare list.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // NoUpdate makes the row current without selecting it. A row that is already current is kept.
    if (tabbed && !currentIndex().isValid() && model()->rowCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(event);
    Accessibility::announceFocusedItemAfterFocusIn(*this, [this] {
        return currentIndex().isValid() ? currentIndex().row() : -1;
    });
}

void DraftListView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A new height from measure comes back here as a resize; comparing widths stops that from
    // measuring again. The starting width of -1 makes the first resize measure.
    if (viewport()->width() != measuredWidth_) measure();
}

void DraftListView::copySelection() {
    const QModelIndex current = currentIndex();
    // Goes by the current row, not the selection, so a draft reached by Tab can be copied although
    // it is not selected.
    if (current.isValid()) QApplication::clipboard()->setText(current.data().toString());
}

// The members are built in the order the class declares them: the view needs the model, and the
// headings need the view's viewport. Reordering the declarations would use a pointer before it is
// set.
DraftList::DraftList(QWidget* parent)
    : QWidget(parent), rows_(new DraftListModel(this)), view_(new DraftListView(*rows_, this)),
      headings_(new DraftListHeadings(*view_->viewport(), this)),
      discard_(new LinkButton(tr("Discard these drafts"), Theme::font(TextStyle::callout), this)) {
    discard_->setDestructive(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);
    stack->addWidget(headings_);
    stack->addWidget(view_);
    stack->addWidget(discard_, 0, Qt::AlignLeft);
    connect(discard_, &QPushButton::clicked, this, &DraftList::askToDiscard);
    // The range changes when the scroll bar comes or goes, which changes the viewport's width. The
    // headings read that width only while painting, so they must be painted again.
    connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { headings_->update(); });
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void DraftList::setDrafts(const std::string& language, const std::vector<AppTextDraftRow>& rows) {
    // A question asked about another language's drafts no longer stands.
    if (question_ && language != language_) question_->reject();
    // New drafts or reviews of the same language keep the owner's place in the list.
    const int scrolled = language == language_ ? view_->verticalScrollBar()->value() : 0;
    // Set only after the two comparisons above, which need the language shown so far.
    language_ = language;
    const QString languageName = QString::fromStdString(PlaceNames::languageName(language));
    headings_->setLanguage(languageName);
    view_->setAccessibleName(tr("%1 drafts").arg(languageName));
    rows_->setRows(rows);
    view_->measure();
    // Lays out at once so that the scroll bar's range fits the new rows. Otherwise the value set
    // next would be limited by the old range; if the list got shorter, it stops at the new end.
    view_->doItemsLayout();
    view_->verticalScrollBar()->setValue(scrolled);
    headings_->update();
}

QMessageBox* DraftList::discardQuestion() const {
    return question_;
}

void DraftList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::subtleFill));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void DraftList::askToDiscard() {
    // One question at a time, and none when there is nothing to discard.
    if (question_ || rows_->rowCount() == 0) return;
    const std::string question = AppTextDraftRows::discardQuestion(static_cast<size_t>(rows_->rowCount()),
                                                                   PlaceNames::languageName(language_));
    auto* box = new QMessageBox(QMessageBox::Question, tr("Discard Drafts"), QString::fromStdString(question),
                                QMessageBox::Cancel, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(
        tr("The agents' translations of this language are deleted. They can write new ones."));
    QPushButton* discard = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    // Return keeps the drafts; discarding takes a deliberate click.
    box->setDefaultButton(QMessageBox::Cancel);
    // The language is copied when the question is asked, so the answer is about those drafts.
    // Cancel, Escape and the reject in setDrafts also finish the box, but with another button or
    // none, and emit nothing.
    connect(box, &QMessageBox::finished, this, [this, box, discard, language = language_] {
        if (box->clickedButton() == discard) Q_EMIT discardConfirmed(language);
    });
    // The box deletes itself on closing and the QPointer then turns null, which allows the next
    // question.
    question_ = box;
    // Returns at once; the answer arrives through `finished`.
    box->open();
}

} // namespace lumo
