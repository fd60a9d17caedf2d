/*
 * Lets one file dialog return either a file or a folder that counts as a document. A choice
 * arrives by two routes, entering a folder or pressing the accept button, and both store a cleaned
 * path in chosen_ before closing the dialog, which choose then reads.
 */
#include "app/ui/desktop/ProjectChooser.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {

namespace {

bool isProjectFolder(const QFileInfo& info) {
    // The suffix alone isn't enough: "App.XCODEPROJ" counts whatever its case, but only when it is
    // a folder.
    const QString suffix = info.suffix().toLower();
    return info.isDir() && (suffix == QLatin1String("xcodeproj") || suffix == QLatin1String("xcworkspace"));
}

} // namespace

ProjectChooser::ProjectChooser(QWidget* parent) : QFileDialog(parent) {
    // Qt's own dialog: the desktop's cannot take a folder and a file in one chooser.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(tr("Choose the App's Project"));
    setNameFilter(tr("Xcode projects and String Catalogs (*.xcodeproj *.xcworkspace *.xcstrings)"));
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
        if (isProjectFolder(QFileInfo(folder))) choosePackage(folder);
    });
}

std::optional<QString> ProjectChooser::choose(QWidget* parent) {
    ProjectChooser dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
    return dialog.chosen();
}

bool ProjectChooser::isChoosable(const QString& path) {
    const QFileInfo info(path);
    if (isProjectFolder(info)) return true;
    return info.isFile() && info.suffix().toLower() == QLatin1String("xcstrings");
}

void ProjectChooser::accept() {
    const QStringList selected = selectedFiles();
    // With nothing selected the path is empty, which is neither choosable nor a folder, so the
    // dialog stays open.
    const QString path = selected.isEmpty() ? QString() : selected.front();
    if (isProjectFolder(QFileInfo(path))) {
        choosePackage(path);
        return;
    }
    if (!isChoosable(path)) {
        // A plain folder opens; any other file is no choice, and the dialog stays.
        if (QFileInfo(path).isDir()) QFileDialog::accept();
        return;
    }
    chosen_ = QDir::cleanPath(path);
    QDialog::accept();
}

void ProjectChooser::choosePackage(const QString& folder) {
    chosen_ = QDir::cleanPath(folder);
    // Closes through QDialog, since QFileDialog's own accept, in existing-file mode, would go into
    // the folder instead of returning it.
    QDialog::accept();
}

} // namespace lumo
