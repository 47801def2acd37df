#include "app/sibling/shell_open.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "app/frame/main_frame.h"
#include "app/sibling/sibling_link.h"
#include "app/startup/ostrand_app.h"

namespace {

// How often a waiting open looks whether the modal window has gone.
constexpr int kModalPollMs = 100;

// A dialog that is open holds on to the project it was opened for: the new one waits until
// the user has closed it.
void OpenWhenNoModalWindow(QPointer<CMainFrame> frame, const std::string& path) {
    if (frame.isNull()) {
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kModalPollMs, frame.data(),
                           [frame, path] { OpenWhenNoModalWindow(frame, path); });
        return;
    }
    // Open has its own messages for a file it cannot read.
    frame->App().OpenDocumentFile(path);
}

}  // namespace

bool HandOffToRunningProgram(const CCommandLineInfo& info, const std::string& serverName,
                             int timeoutMs) {
    if (info.m_nShellCommand != CCommandLineInfo::FileOpen || info.m_strFileName.empty()) {
        return false;
    }
    // The running program has a working folder of its own.
    const std::string path =
        QFileInfo(QString::fromStdString(info.m_strFileName)).absoluteFilePath().toStdString();
    const std::optional<std::int32_t> answer = sibling::SendCopyData(
        serverName, sibling::kOpenFileCode, sibling::JoinStrings({path}), timeoutMs);
    return answer.has_value() && *answer != 0;
}

bool ReceiveOpenRequest(CMainFrame& frame, const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    if (frame.isMinimized()) {
        frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
    }
    frame.raise();
    frame.activateWindow();
    // The sender has its answer before any question is asked.
    QPointer<CMainFrame> guarded(&frame);
    QTimer::singleShot(0, &frame, [guarded, path] { OpenWhenNoModalWindow(guarded, path); });
    return true;
}
