/*
 * Frames the root view with menus, a status line and the updater's dialogs. Changes in the model
 * lead to showStatus() and changes in the updater to showUpdater(), each of which reads the
 * current state afresh. Requests for preferences are passed on as a signal, since the Settings
 * window belongs to the owner of this window. The window's frame is restored during construction
 * and saved as the user moves or resizes it.
 */
#include "app/ui/window/MainWindow.h"

#include "app/model/AppModel.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/ProgramIcon.h"
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/window/RootView.h"
#include "app/ui/window/WindowFrame.h"
#include "app/updater/LumoUpdater.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace lumo {

MainWindow::MainWindow(AppModel& model, LumoUpdater& updater, QSettings& settings, QWidget* parent)
    : QMainWindow(parent), model_(model), updater_(updater), settings_(settings),
      root_(new RootView(model, this)), status_(new QLabel(this)) {
    // Without this the label would guess the format and could render a message that looks like
    // markup.
    status_->setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vantor Lumo"));
    setWindowIcon(ProgramIcon::icon());
    setCentralWidget(root_);
    statusBar()->addWidget(status_, 1);
    statusBar()->hide();
    buildMenus();
    connect(root_, &RootView::settingsRequested, this, &MainWindow::preferencesRequested);
    // The status line depends on whether a workspace is open, so it is worked out again along with
    // the title.
    connect(root_, &RootView::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title.isEmpty() ? QStringLiteral("Vantor Lumo") : title);
        showStatus();
    });
    WindowFrame::restore(*this, settings_);
    // Set only after the restore, so the moves and resizes it causes are not saved back as if the
    // user had made them.
    framePlaced_ = true;
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::message || field == F::busy || field == F::checking) showStatus();
    });
    connect(&updater_, &LumoUpdater::changed, this, &MainWindow::showUpdater);
    connect(&updater_, &LumoUpdater::checkFinished, this, [this](const QString& sentence) {
        QMessageBox::information(this, tr("Check for Updates"), plainText(sentence));
    });
    // Open only reveals the downloaded file in its folder; nothing is installed from here.
    connect(&updater_, &LumoUpdater::updateReady, this, [this](const QString& version, const QString& path) {
        const auto answer = QMessageBox::information(
            this, tr("Update ready"),
            plainText(tr("Vantor Lumo %1 is downloaded and its signature verified:\n%2").arg(version, path)),
            QMessageBox::Open | QMessageBox::Close);
        if (answer == QMessageBox::Open) DesktopActions::revealFile(path);
    });
    // Needs the action that buildMenus() creates.
    showUpdater();
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    checkKeywords_ = file->addAction(tr("Check Keywords Now"), this,
                                     [this] { model_.checkKeywords(std::nullopt, false); });
    checkKeywords_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close Window"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    QAction* quit = file->addAction(tr("&Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    preferences_ = edit->addAction(tr("&Preferences…"), this, &MainWindow::preferencesRequested);
    preferences_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    preferences_->setMenuRole(QAction::PreferencesRole);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("&About Vantor Lumo"), this, [this] {
        QMessageBox::about(this, tr("About Vantor Lumo"),
                           tr("Vantor Lumo %1\nPublish and grow an iOS app across countries and languages.")
                               .arg(QApplication::applicationVersion()));
    });
    about->setMenuRole(QAction::AboutRole);
    checkForUpdates_ = help->addAction(tr("Check for Updates…"), &updater_, &LumoUpdater::checkForUpdates);
}

// A disabled entry explains itself: its tooltip and status tip then carry the reason why no check
// is possible.
void MainWindow::showUpdater() {
    checkForUpdates_->setEnabled(updater_.canCheckForUpdates());
    const QString help =
        updater_.canCheckForUpdates() ? tr("Look for a signed Lumo update.") : updater_.unavailableReason();
    checkForUpdates_->setToolTip(help);
    checkForUpdates_->setStatusTip(help);
}

void MainWindow::showStatus() {
    // Ongoing work hides older news: busy wins over checking, and checking over message. When busy
    // ends while a check is still running, the line falls back to the check's text.
    const auto& text = model_.busy()       ? model_.busy()
                       : model_.checking() ? model_.checking()
                                           : model_.message();
    status_->setText(text ? QString::fromStdString(*text) : QString());
    // An app's workspace says it in its footer; elsewhere the line shows only while it has something
    // to say.
    statusBar()->setVisible(text && root_->workspace() == nullptr);
}

bool MainWindow::event(QEvent* event) {
    // The base class goes first, so the event has been dealt with before the window's handle is
    // used below.
    const bool handled = QMainWindow::event(event);
    // The handle exists only once the native window does, hence the wait for a Show event. The
    // flag keeps later shows, such as after hiding, from adding a second connection.
    if (event->type() == QEvent::Show && !followsScreen_ && windowHandle()) {
        followsScreen_ = true;
        // A window moved to a smaller screen must still fit it, frame and all.
        connect(windowHandle(), &QWindow::screenChanged, this,
                [this](QScreen* screen) { WindowFrame::fitToScreen(*this, screen); });
        WindowFrame::fitToScreen(*this);
    }
    // Makes firstFramePainted a one-time signal, however often the window repaints.
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // After this turn the backing store holds the whole first frame.
        QTimer::singleShot(0, this, &MainWindow::firstFramePainted);
    }
    return handled;
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Skips geometry that is not the user's doing, from construction or while the window is
    // hidden. resizeEvent() keeps to the same condition.
    if (framePlaced_ && isVisible()) WindowFrame::save(*this, settings_);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (framePlaced_ && isVisible()) WindowFrame::save(*this, settings_);
}

} // namespace lumo
