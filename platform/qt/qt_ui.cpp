/*
 * Turns Win32-style message box flags into a modal Qt box and its answer back into a Win32-style
 * id. Posted boxes gather in a list that one queued call empties, through the same function that
 * shows a box at once. Wait cursors are entries on Qt's override cursor stack, so each begin needs
 * its own end.
 */
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <cstdio>

namespace platform {
namespace {

Q_LOGGING_CATEGORY(lcMessages, "tornivo.messages", QtWarningMsg)

QMessageBox::Icon IconFor(unsigned style) {
    // The icon sits in the second hex digit: with the Win32 values, MB_YESNO | MB_ICONQUESTION is
    // 0x24, and the mask leaves 0x20.
    switch (style & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

QtUi::QtUi() : m_pContext(std::make_unique<QObject>()) {}

// Defined here, where QObject is a complete type, as deleting m_pContext requires.
QtUi::~QtUi() = default;

int QtUi::MessageBox(std::string_view text, unsigned style) {
    qCInfo(lcMessages).noquote() << "message box:"
                                 << QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    // The start-up picture closes itself after a few seconds, and would take a box made its
    // child with it while the box is still open.
    QWidget* parent = QApplication::activeWindow();
    if (parent != nullptr && parent->windowType() == Qt::SplashScreen) {
        parent = nullptr;
    }
    QMessageBox box(IconFor(style), QString::fromUtf8(kCaption.data(), kCaption.size()),
                    QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                    QMessageBox::NoButton, parent);
    // A wait cursor must not hide the fact that the program wants an answer.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    // The arrow goes on top of the wait cursor, and the matching pop after exec() brings the wait
    // cursor back.
    if (waiting) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    const bool second = (style & MB_DEFBUTTON2) != 0;
    switch (style & 0xF) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // The second button is No here, even though Cancel is also offered.
            box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
            break;
        // No default button is set here, so the unattended click below falls back to the first
        // button.
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    if (qEnvironmentVariableIsSet(kUnattendedVariable)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
        // Must be scheduled before exec(), which blocks: the timer fires inside the box's own
        // event loop, and the click ends it as a user's would.
        QTimer::singleShot(0, &box, [&box] {
            QAbstractButton* button = box.defaultButton();
            if (button == nullptr && !box.buttons().isEmpty()) {
                button = box.buttons().first();
            }
            if (button != nullptr) {
                button->click();
            }
        });
    }
    const int answer = box.exec();
    if (waiting) {
        QGuiApplication::restoreOverrideCursor();
    }
    switch (answer) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Ok:
            return IDOK;
        default:
            // Closed with Escape or the window's close button.
            return (style & 0xF) == MB_OK ? IDOK : ((style & 0xF) == MB_YESNO ? IDNO : IDCANCEL);
    }
}

void QtUi::PostMessageBox(std::string_view text, unsigned style) {
    // Read before the push: a non-empty list means a call is already on its way, so three posts in
    // a row queue one call that shows three boxes.
    const bool scheduled = !m_posted.empty();
    m_posted.push_back({std::string(text), style});
    if (!scheduled) {
        QMetaObject::invokeMethod(
            m_pContext.get(), [this] { ShowPostedMessages(); }, Qt::QueuedConnection);
    }
}

void QtUi::ShowPostedMessages() {
    // A box's own event loop may see more messages posted; they wait for their own turn.
    std::vector<Posted> posted;
    // Emptying the list before the first box opens lets a post made meanwhile queue a new call,
    // and keeps it from changing the vector being walked.
    posted.swap(m_posted);
    for (const Posted& message : posted) {
        MessageBox(message.text, message.style);
    }
}

void QtUi::BeginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUi::EndWaitCursor() {
    // Pops one level, so with nested waits the cursor stays until the outermost one ends.
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
