/*
 * Explains why there is no version to edit and, unless a version is pending, lets the owner create
 * the next one. showListing sets the texts, shows or hides the create row and may fill in the
 * version field. Each edit of the field runs follow, which keeps the button's title and enabled
 * state in step. A click on the button runs confirm, and the model creates the version after the
 * owner agrees in the message box.
 */
#include "app/ui/ship/NewVersionCard.h"

#include "app/model/AppModel.h"
#include "app/model/ShipModel.h"
#include "app/model/ship/ShipCards.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/ship/CardLabel.h"
#include "asc/ASCListing.h"
#include "publish/VersionNumber.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace lumo {

NewVersionCard::NewVersionCard(AppModel& model, QWidget* parent) : Card(parent), model_(model) {
    content().setSpacing(8);
    label_ = new CardLabel({}, "plus.square.on.square", ColorToken::text, this);
    content().addWidget(label_);
    text_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    text_->setWordWrap(true);
    content().addWidget(text_);
    // One parent for the field, button and hint, so that showListing can hide all three at once.
    createRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(createRow_);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(createRow_);
    field_->setPlaceholderText(tr("Version"));
    field_->setAccessibleName(field_->placeholderText()); // its only label
    field_->setFixedWidth(90);
    row->addWidget(field_);
    create_ = new ActionButton({}, ActionButton::Style::bordered, createRow_);
    row->addWidget(create_);
    row->addWidget(new ThemedLabel(tr("Use the version number of the build you'll upload."),
                                   ColorToken::secondaryText, Theme::font(TextStyle::caption), createRow_),
                   1);
    content().addWidget(createRow_);
    connect(field_, &QLineEdit::textChanged, this, &NewVersionCard::follow);
    connect(create_, &QPushButton::clicked, this, &NewVersionCard::confirm);
}

void NewVersionCard::showListing(const ASCListing& listing, bool appearing) {
    label_->setSymbol(listing.pending ? QStringLiteral("hourglass")
                                      : QStringLiteral("plus.square.on.square"));
    if (listing.pending) {
        label_->text().setText(QString::fromStdString(ShipCards::pendingTitle(*listing.pending)));
        text_->setText(QString::fromStdString(ShipCards::pendingText(*listing.pending)));
    } else {
        label_->text().setText(tr("No version to edit"));
        text_->setText(QString::fromStdString(ShipCards::noVersionText(listing)));
    }
    createRow_->setVisible(!listing.pending);
    // Filled only as the card comes on screen: a field the owner cleared to type stays clear.
    if (appearing && field_->text().isEmpty())
        field_->setText(QString::fromStdString(VersionNumber::next(listing.versionStrings)));
    // Called directly because setText emits textChanged only for a different text, while the
    // model's busy state may have changed with the field left as it was.
    follow();
}

// Brings the button in line with the field and the model: it is enabled when the text parses as a
// version number and no other work runs. An empty field disables it.
void NewVersionCard::follow() {
    create_->setText(tr("Create version %1").arg(field_->text()));
    create_->setEnabled(VersionNumber::parse(field_->text().toStdString()) && !model_.busy());
}

// A window-modal box without a nested event loop: the card may go with a selection change while
// it is open, and the box goes with it.
void NewVersionCard::confirm() {
    // Read once, so that the question, the button and the request all name the same version.
    const QString version = field_->text();
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, tr("Create version %1 in App Store Connect?").arg(version),
                        tr("Apple makes a new version in Prepare for Submission with a copy of your "
                           "current listing. Nothing is submitted for review."),
                        QMessageBox::Cancel, this);
    auto* action = box->addButton(tr("Create version %1").arg(version), QMessageBox::AcceptRole);
    // open() returns at once and nobody keeps the box, so it deletes itself when closed. If the
    // card goes first, the box goes as its child.
    box->setAttribute(Qt::WA_DeleteOnClose);
    const auto appID = model_.selectedAppID();
    // Tied to the accept button alone: Cancel or closing the box creates nothing. The app ID and
    // version are held by value, since confirm has returned by the time of the click.
    connect(action, &QPushButton::clicked, this, [this, appID, version] {
        // The owner may have chosen another app or started other work meanwhile.
        if (model_.selectedAppID() != appID || model_.busy()) return;
        model_.ship().createVersion(version.toStdString());
    });
    box->open();
}

} // namespace lumo
