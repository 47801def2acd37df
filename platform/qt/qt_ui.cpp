#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <cstdio>

namespace platform {
namespace {

QMessageBox::Icon IconFor(unsigned style) {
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

int QtUi::MessageBox(std::string_view text, unsigned style) {
    QMessageBox box(IconFor(style), QString::fromUtf8(kCaption.data(), kCaption.size()),
                    QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // A wait cursor must not hide the fact that the program wants an answer.
    const bool waiting = QGuiApplication::overrideCursor() != nullptr;
    if (waiting) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    switch (style & 0xF) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    if (qEnvironmentVariableIsSet(kUnattendedVariable)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(stderr);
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

void QtUi::BeginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUi::EndWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace platform
