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
TEST(QtUiMessageBox, ABoxOpenedOverTheStartUpPictureOutlivesIt) {
    auto* splash = new QWidget(nullptr, Qt::SplashScreen);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QApplication::setActiveWindow(splash);
    ASSERT_EQ(QApplication::activeWindow(), splash);
    const QPointer<QWidget> watched(splash);
    QTimer::singleShot(100, splash, &QWidget::close);
    QTimer::singleShot(600, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    platform::QtUi ui;
    EXPECT_EQ(ui.MessageBox("Adding new species \"Fresh\" to custom species list.",
                            platform::MB_OK),
              platform::IDOK);
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
