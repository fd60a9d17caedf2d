/*
 * Shows a sheet that takes a device, a set of image files and a headline and subheadline for each,
 * and imports them together. The form_ object holds the input and decides whether it can be saved;
 * the widgets write to it, and showState() sets the error line and the enabled parts from it.
 * Chosen files pass from the file panel through chooseFiles() to showShots(), which builds a group
 * of fields for each. save() hands copies to the importer and closes the sheet only if that
 * reports no failure.
 */
#include "app/ui/screenshots/SourceCaptureImport.h"

#include "app/model/screenshots/SourceCaptureImporter.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "screenshots/ScreenshotDevice.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumo {

namespace {

QLineEdit* captureField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder); // a placeholder alone names nothing for a screen reader
    field->setMaxLength(SourceCaptureForm::maximumWordsLength);
    return field;
}

} // namespace

// Builds the sheet with no images in it; the last showState() sets Save to what the empty form
// allows. The form's device is set first, because the loop over the devices compares with it to
// pick the starting entry.
SourceCaptureImport::SourceCaptureImport(QWidget& window, AppModel& model, TrackedApp app,
                                         const std::vector<std::string>& devices)
    : Sheet(window, tr("Source captures and titles")), model_(model), app_(std::move(app)) {
    form_.device = SourceCaptureForm::startDevice(devices);
    resize(520, 520);
    setEdges(20, 12);
    titleLabel().setFont(Theme::font(TextStyle::title2, QFont::Bold)); // title-2
    auto* intro = new ThemedLabel(QString::fromStdString(SourceCaptureForm::intro(app_.primaryLocale)),
                                  ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    intro->setWordWrap(true);
    content().addWidget(intro);

    auto* deviceLine = new QHBoxLayout;
    auto* deviceLabel = new ThemedLabel(tr("Device"), ColorToken::text, this);
    deviceLine->addWidget(deviceLabel);
    device_ = new QComboBox(this);
    deviceLabel->setBuddy(device_);
    Accessibility::namePicker(*device_, tr("Device"));
    for (const ScreenshotDevice& device : ScreenshotDevice::all()) {
        device_->addItem(QString::fromStdString(device.label), QString::fromStdString(device.id));
        if (device.id == form_.device) device_->setCurrentIndex(device_->count() - 1);
    }
    // activated comes only from the user's own pick, so the setCurrentIndex() calls that fill the
    // box do not write to the form.
    connect(device_, &QComboBox::activated, this,
            [this](int index) { form_.device = device_->itemData(index).toString().toStdString(); });
    deviceLine->addWidget(device_, 1);
    content().addLayout(deviceLine);

    choose_ = new ActionButton(tr("Choose images…"), ActionButton::Style::bordered, this);
    // In a dialog a push button is auto-default and could take the Enter key from Save; this one
    // must not open the file panel from a text field.
    choose_->setAutoDefault(false);
    connect(choose_, &QPushButton::clicked, this, &SourceCaptureImport::openFilePanel);
    content().addWidget(choose_, 0, Qt::AlignLeft);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    shots_ = new QVBoxLayout(list);
    shots_->setContentsMargins(0, 0, 0, 0);
    shots_->setSpacing(12);
    // The stretch stays the last item for good and keeps the groups at the top; showShots() counts
    // on it being there.
    shots_->addStretch(1);
    scroll->setWidget(list);
    content().addWidget(scroll, 1);

    error_ = new ThemedLabel({}, ColorToken::badText, Theme::font(TextStyle::callout), this);
    error_->setWordWrap(true);
    content().addWidget(error_);

    cancel_ = &addCancelButton(tr("Cancel"));
    save_ = &addDefaultButton(tr("Save captures and titles"));
    // Saving closes the sheet only once the import succeeded.
    disconnect(save_, &QPushButton::clicked, this, &QDialog::accept);
    connect(save_, &QPushButton::clicked, this, &SourceCaptureImport::save);
    showState();
}

// Opens without blocking: the choice arrives later through filesSelected, and a cancelled panel
// sends nothing, so the images chosen before stay. The panel deletes itself on closing.
void SourceCaptureImport::openFilePanel() {
    auto* panel = new QFileDialog(this, tr("Choose images"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setNameFilter(tr("PNG or JPEG images (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
    connect(panel, &QFileDialog::filesSelected, this, &SourceCaptureImport::chooseFiles);
    panel->open();
}

void SourceCaptureImport::chooseFiles(const QStringList& paths) {
    std::vector<std::string> chosen;
    for (const QString& path : paths)
        chosen.push_back(path.toStdString());
    // The rows are rebuilt only when the form says so, which spares typed words otherwise. The
    // state is shown either way, since the error may have changed.
    if (form_.choose(std::move(chosen))) showShots();
    showState();
}

// Rebuilds every group from form_.shots. The field handlers hold an index, not a shot, so the
// groups must be rebuilt whenever the list of shots changes or they would write to the wrong
// entry.
void SourceCaptureImport::showShots() {
    // Stops at one item, the stretch. takeAt() only hands the item over, so both its widget and
    // the item are deleted here; the fields go with their group.
    while (shots_->count() > 1) {
        QLayoutItem* item = shots_->takeAt(0);
        delete item->widget();
        delete item;
    }
    // The pointers in both lists died with the groups just deleted.
    headlines_.clear();
    subheadlines_.clear();
    QWidget* list = shots_->parentWidget();
    for (std::size_t index = 0; index < form_.shots.size(); ++index) {
        auto* group = new QWidget(list);
        auto* column = new QVBoxLayout(group);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        const QString title =
            QString::fromStdString(SourceCaptureForm::shotTitle(index, form_.shots[index].path));
        column->addWidget(new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::caption), group));
        auto* headline = captureField(tr("Headline"), group);
        headline->setAccessibleDescription(title);
        // A headline edit runs showState() again so that Save follows the words as they are typed;
        // the optional subheadline below only stores its text.
        connect(headline, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            form_.setHeadline(index, text.toStdString());
            showState();
        });
        column->addWidget(headline);
        auto* subheadline = captureField(tr("Subheadline (optional)"), group);
        subheadline->setAccessibleDescription(title);
        connect(subheadline, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { form_.setSubheadline(index, text.toStdString()); });
        column->addWidget(subheadline);
        headlines_.push_back(headline);
        subheadlines_.push_back(subheadline);
        // Placed by index, each group lands ahead of the stretch and in the order of the shots.
        shots_->insertWidget(static_cast<int>(index), group);
    }
}

// To be called after each change of the form that bears on the error, the saving flag or Save.
// Disabling the list's widget disables all the fields in it, so nothing can be edited during an
// import.
void SourceCaptureImport::showState() {
    error_->setVisible(form_.error.has_value());
    error_->setText(QString::fromStdString(form_.error.value_or("")));
    for (QWidget* part : std::initializer_list<QWidget*>{device_, choose_, shots_->parentWidget(), cancel_})
        part->setEnabled(!form_.saving);
    save_->setEnabled(!form_.saving && form_.canSave());
}

void SourceCaptureImport::save() {
    // Checked here as well as on the button, so a second call during an import starts nothing.
    if (form_.saving || !form_.canSave()) return;
    form_.saving = true;
    showState();
    // The lambda captures nothing: it is a temporary that is gone once the coroutine first
    // suspends, while parameters live on in the coroutine's frame. The strings and shots are
    // copies for the same reason. The model is passed by reference and must outlast the import.
    [](QPointer<SourceCaptureImport> self, AppModel& model, std::string appID, std::string device,
       std::vector<SourceScreenshot> shots) -> QCoro::Task<> {
        const auto failure =
            co_await SourceCaptureImporter::run(model, std::move(appID), std::move(device), std::move(shots));
        // The sheet may have been destroyed during the wait; the QPointer is then null and no
        // member may be touched.
        if (!self) co_return;
        self->form_.saving = false;
        // On failure the sheet stays open with its words, shows the error and can be saved again.
        if (failure) {
            self->form_.error = failure;
            self->showState();
            co_return;
        }
        Q_EMIT self->saved();
        self->accept();
    }(this, model_, app_.id, form_.device, form_.shots);
}

// Cancel, Escape and the window's close button all come through here, so this one test holds the
// sheet open while saving.
void SourceCaptureImport::reject() {
    if (form_.saving) return; // the import runs to its end first
    Sheet::reject();
}

} // namespace lumo
