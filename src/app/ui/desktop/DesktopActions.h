#pragma once

#include <QString>

class QUrl;

namespace lumo {

// What the window asks of the desktop: opening links and files, showing a file in the file
// manager, and the clipboard.
struct DesktopActions {
    DesktopActions() = delete;

    // Opens a web page (https with a host) or a local file or folder in the desktop's handler. Any
    // other kind of address (http, javascript:, a custom scheme, a file on another host) is refused:
    // false, and nothing is started.
    static bool openURL(const QUrl& url);
    // Shows the file selected in the file manager (the freedesktop FileManager1 service on the
    // session bus), else opens the folder that holds it. False when the path is no absolute path.
    static bool revealFile(const QString& path);
    static void copyText(const QString& text);
};

} // namespace lumo
