/*
 * Turns paths and addresses into QUrls and passes them to Qt's desktop services.
 */
#include "platform/qt/desktop_shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool DesktopShell::OpenFile(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool DesktopShell::OpenUrl(const std::string& url) {
    // Strict parsing leaves a malformed address invalid instead of repairing it.
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}

}  // namespace platform
