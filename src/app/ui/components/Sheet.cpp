/*
 * Builds the frame that dialogs fill in: a title row, a content column that takes the spare
 * height, and a button row. The constructor lays out all three with a stretch in the title and
 * button rows, and the add methods place widgets on either side of those stretches. `present` puts
 * a `PageDim` veil over the parent window and opens the dialog. The veil belongs to the window and
 * not to the sheet, so the destructor has to remove it.
 */
#include "app/ui/components/Sheet.h"

#include "app/ui/components/ActionButton.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

// A veil over the whole window behind an open sheet, following the window's size; it takes the
// clicks meant for the page.
class Sheet::PageDim : public QWidget {
public:
    explicit PageDim(QWidget& page) : QWidget(&page) {
        setGeometry(page.rect());
        // The veil is no part of the page's layout, so it watches the page's events to keep its
        // size and its place on top.
        page.installEventFilter(this);
        connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // Widgets shown on the page later still go under the veil.
        if (watched == parent() && event->type() == QEvent::ChildAdded) raise();
        // False lets the page handle its own resize and child events as usual.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, Appearance::shared().isDark() ? 110 : 56));
    }
};

Sheet::Sheet(QWidget& window, const QString& title) : QDialog(window.window()) {
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // The sheet frees itself on closing, so it must be created with `new` and not kept by plain
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column_ = column;
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(14);
    titleRow_ = new QHBoxLayout();
    titleRow_->setSpacing(8);
    titleStack_ = new QVBoxLayout();
    titleStack_->setSpacing(3);
    title_ = new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::headline), this);
    titleStack_->addWidget(title_);
    titleRow_->addLayout(titleStack_);
    titleRow_->setAlignment(titleStack_, Qt::AlignVCenter);
    titleRow_->addStretch(1);
    column->addLayout(titleRow_);
    content_ = new QVBoxLayout();
    content_->setSpacing(10);
    column->addLayout(content_, 1);
    buttons_ = new QHBoxLayout();
    buttons_->setSpacing(8);
    buttons_->addStretch(1);
    column->addLayout(buttons_);
}

void Sheet::addBesideTitle(QWidget* widget) {
    // Counts from the end to land before the stretch: with only the title and the stretch, the
    // index is 1. Call it before anything is added at the title's end, or the widget lands after
    // the stretch.
    titleRow_->insertWidget(titleRow_->count() - 1, widget, 0, Qt::AlignVCenter);
}

void Sheet::addBelowTitle(QWidget* widget) {
    titleStack_->addWidget(widget);
}

void Sheet::addAtTitleEnd(QWidget* widget) {
    titleRow_->addWidget(widget, 0, Qt::AlignVCenter);
}

void Sheet::addTextAtTitleEnd(QLabel* label) {
    // A centred title would move up as lines are added below it; held at the top, its baseline
    // stays where the drop expects it.
    titleRow_->setAlignment(titleStack_, Qt::AlignTop);
    titleRow_->addLayout(FirstBaseline::dropped(label, FirstBaseline::drop(label->font(), title_->font())));
}

ActionButton& Sheet::addCancelButton(const QString& text) {
    auto* button = new ActionButton(text, ActionButton::Style::bordered, this);
    // Push buttons in a dialog are auto-default, so Return would press this one while it has the
    // focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &QDialog::reject);
    buttons_->addWidget(button);
    return *button;
}

ActionButton& Sheet::addDefaultButton(const QString& text) {
    auto* button = new ActionButton(text, ActionButton::Style::prominent, this);
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    buttons_->addWidget(button);
    return *button;
}

void Sheet::addBesideButtons(QWidget* widget) {
    buttons_->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void Sheet::setEdges(int padding, int spacing) {
    column_->setContentsMargins(padding, padding, padding, padding);
    column_->setSpacing(spacing);
    content_->setSpacing(spacing);
}

Sheet::~Sheet() {
    undim();
}

void Sheet::present() {
    // The `dim_` check keeps a second call from stacking another veil and darkening the page
    // twice.
    if (!dim_ && parentWidget()) {
        dim_ = new PageDim(*parentWidget());
        dim_->raise();
        dim_->show();
    }
    open();
}

void Sheet::undim() {
    delete dim_.data();
}

void Sheet::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // An edge of its own, so the sheet never melts into the page around it.
    QPainter painter(this);
    painter.setPen(Theme::color(ColorToken::fieldOutline));
    // Half a pixel inward keeps the outline inside: on a sheet 400 wide the right edge would
    // otherwise run at x = 400, past the last pixel.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace lumo
