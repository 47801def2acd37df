// The program without its texture library: the message that says so must not open inside the
// paint that first asked for a texture. It is shown once, after that paint, which finishes with
// the woods' own colours.
//
// Fault guarded here: the message box ran its event loop in the middle of the first paint
// ("Recursive repaint detected", "endPaint() called with active painter"), and closing it with
// Enter crashed the program in the off-screen surface's copy to the window.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/frame/main_frame.h"
#include "app/startup/ostrand_app.h"
#include "platform/memory_registry.h"
#include "platform/qt/qt_ui.h"
#include "platform/texture_library.h"
#include "tests/app/program_process.h"
#include "view/ostrand_view.h"

namespace {

// What Qt says when a paint is broken into.
bool IsPaintWarning(const QString& message) {
    return message.contains(QStringLiteral("Recursive repaint")) ||
           message.contains(QStringLiteral("endPaint")) ||
           message.contains(QStringLiteral("QPainter"));
}

QStringList g_paintWarnings;

void CollectPaintWarnings(QtMsgType /*type*/, const QMessageLogContext& /*context*/,
                          const QString& message) {
    if (IsPaintWarning(message)) {
        g_paintWarnings.push_back(message);
    }
}

int NonWhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        }
    }
    return count;
}

// The whole program in a process of its own, where the library has not been looked for yet:
// real message boxes on a shown main window, answered with Enter as a person would.
TEST(TextureLibraryMissingDeathTest, TheMessageFollowsThePaintOnceAndEnterClosesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            qputenv("TORNIVO_SIBLING_SOCKET", folder.filePath("sibling.sock").toUtf8());
            qInstallMessageHandler(CollectPaintWarnings);
            platform::MemoryRegistry store;
            platform::QtUi ui;
            platform::ScopedUi scoped(ui);
            platform::SetTextureLibraryPath(folder.filePath("libTVOTexture.so").toStdString());

            COstrandApp app(store);
            CMainFrame* frame = nullptr;
            // Each box is looked at, left open while the window changes size under it (as it
            // does when it is first maximised), then answered with Enter.
            QStringList boxes;
            QSet<QMessageBox*> seen;
            int paintingUnderBox = 0;
            int ticks = 0;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                if (!seen.contains(box)) {
                    seen.insert(box);
                    boxes.push_back(box->text());
                    ticks = 0;
                    for (QWidget* widget : QApplication::allWidgets()) {
                        paintingUnderBox += widget->paintingActive() ? 1 : 0;
                    }
                }
                if (++ticks < 6) {
                    if (frame != nullptr) {
                        frame->resize(frame->size() + QSize(ticks % 2 ? 40 : -40, 30));
                    }
                    return;
                }
                QWidget* focused = box->focusWidget();
                QTest::keyClick(focused != nullptr ? focused : box, Qt::Key_Return);
            });
            answer.start(50);

            const bool started = app.InitInstance({QStringLiteral(TORNIVO_SAMPLE_PROJECT)}, true);
            frame = app.GetMainWnd();
            COstrandView* view = frame->GetActiveView();
            testsupport::WaitUntil([&boxes] { return !boxes.isEmpty(); }, 20000);
            // More paints, with the library known to be missing: no second message.
            for (int i = 0; i < 3; ++i) {
                frame->repaint();
                QTest::qWait(200);
            }
            const QImage shown = view->viewport()->grab().toImage();
            std::cerr << "started=" << started << " boxes=" << boxes.size() << " ["
                      << boxes.join(QStringLiteral("|")).toStdString()
                      << "] paintingUnderBox=" << paintingUnderBox
                      << " paintWarnings=" << g_paintWarnings.size()
                      << " painted=" << (NonWhitePixels(shown) > 1000)
                      << " visible=" << frame->isVisible() << std::endl;
            std::fflush(nullptr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "started=1 boxes=1 \\[Unable to load libTVOTexture\\.so\\] paintingUnderBox=0 "
        "paintWarnings=0 painted=1 visible=1");
}

// The program as built, copied where its texture library is not: it looks for the library where
// it always does, draws, says once that it is missing and carries on.
TEST(TextureLibraryMissingProgramTest, TheProgramWithoutItsLibraryTellsOnceAndKeepsRunning) {
    testsupport::ProgramSandbox sandbox;
    const QString program = sandbox.Path("bin/tornivo");
    QDir().mkpath(sandbox.Path("bin"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORNIVO_PROGRAM_PATH), program));
    ASSERT_FALSE(QFileInfo::exists(sandbox.Path("bin/libTVOTexture.so")));
    sandbox.Environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                 QStringLiteral("tornivo.messages.info=true"));

    QProcess& running = sandbox.Start(program, {QStringLiteral(TORNIVO_SAMPLE_PROJECT)});
    QString errors;
    const auto read = [&] {
        errors += QString::fromUtf8(running.readAllStandardError());
        return false;
    };
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            read();
            return errors.contains(QStringLiteral("message box: Unable to load libTVOTexture.so"));
        },
        60000))
        << errors.toStdString();
    // Nobody answers the box: the program goes on painting behind it.
    testsupport::WaitUntil(read, 2000);
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_EQ(errors.count(QStringLiteral("message box:")), 1) << errors.toStdString();
    EXPECT_FALSE(IsPaintWarning(errors)) << errors.toStdString();
}

}  // namespace
