// Message boxes of the Qt ui service.
#include "platform/qt/qt_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// Fault guarded here: a message shown at start-up, while the start-up picture was the active
// window (a project that brings in a new species), became the picture's child; when the picture
// closed itself after five seconds it took the open box with it, and the program crashed.
// Each step waits for the one before, however late the box shows: the picture closes once the
// box is up, and the box is answered once the picture is gone.
TEST(QtUiMessageBox, ABoxOpenedOverTheStartUpPictureOutlivesIt) {
    auto* splash = new QWidget(nullptr, Qt::SplashScreen);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);
    const QPointer<QWidget> watched(splash);
    QTimer steps;
    steps.setInterval(10);
    QObject::connect(&steps, &QTimer::timeout, [&watched] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        if (!watched.isNull()) {
            watched->close();  // its deletion is posted: the next ticks see it done
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    steps.start();
    platform::QtUi ui;
    EXPECT_EQ(
        ui.MessageBox("Adding new species \"Fresh\" to custom species list.", platform::MB_OK),
        platform::IDOK);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
