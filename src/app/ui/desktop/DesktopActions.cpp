/*
 * Hands links, files and text over to the desktop. A link passes a scheme check before it is
 * opened. Revealing a file tries the file manager over the session bus and falls back to opening
 * the enclosing folder, either at once when there is no bus or later when the call's reply is an
 * error.
 */
#include "app/ui/desktop/DesktopActions.h"

#include "base/SessionBus.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace lumo {

namespace {

bool isOpenable(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return !url.host().isEmpty();
    return scheme == QLatin1String("file") && url.host().isEmpty() && QDir::isAbsolutePath(url.toLocalFile());
}

void openFolderOf(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

bool DesktopActions::openURL(const QUrl& url) {
    if (!isOpenable(url)) return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopActions::revealFile(const QString& path) {
    if (!QDir::isAbsolutePath(path)) return false;
    // Cleaning also drops a trailing slash, so the fallback for "/a/b/" opens "/a", as it does for
    // "/a/b", and not "/a/b" itself.
    const QString cleaned = QDir::cleanPath(path);
    // Without a session bus the file manager isn't asked: asking would start a bus.
    if (!SessionBus::present() || !QDBusConnection::sessionBus().isConnected()) {
        openFolderOf(cleaned);
        return true;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(cleaned).toString()} << QString();
    // Asynchronous, so that a slow or missing file manager never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), qApp);
    // No reply within the 5000 ms counts as an error too, so the folder still opens then. The
    // watcher is released with deleteLater because this runs inside its own signal.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, cleaned] {
        if (watcher->isError()) openFolderOf(cleaned);
        watcher->deleteLater();
    });
    // True means the request went out, not that the file was shown; a later failure only leads to
    // the folder.
    return true;
}

void DesktopActions::copyText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace lumo
