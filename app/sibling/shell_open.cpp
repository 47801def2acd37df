#include "app/sibling/shell_open.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/sibling/sibling_host.h"

namespace {

// How often a waiting open looks whether the modal window has gone.
constexpr int kModalPollMs = 100;

// A dialog that is open holds on to the project it was opened for: the new one waits until
// the user has closed it. The frame lives as long as its window, which the pointer guards.
void OpenWhenNoModalWindow(QPointer<QWidget> window, SiblingHost* frame, const std::string& path) {
    if (window.isNull()) {
        return;
    }
    if (QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kModalPollMs, window.data(),
                           [window, frame, path] { OpenWhenNoModalWindow(window, frame, path); });
        return;
    }
    // Open has its own messages for a file it cannot read.
    frame->OpenDocumentFile(path);
}

}  // namespace

bool ReceiveOpenRequest(SiblingHost& frame, const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    QWidget& window = frame.Window();
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.raise();
    window.activateWindow();
    // The sender has its answer before any question is asked.
    QPointer<QWidget> guarded(&window);
    SiblingHost* host = &frame;
    QTimer::singleShot(0, &window,
                       [guarded, host, path] { OpenWhenNoModalWindow(guarded, host, path); });
    return true;
}
