// The program without its texture library: the message that says so must not open inside the
// paint that first asked for a texture. It is shown once, after that paint, which finishes with
// the woods' own colours.
//
// Fault guarded here: the message box ran its event loop in the middle of the first paint
// ("Recursive repaint detected", "endPaint() called with active painter"), and closing it with
// Enter crashed the program in the off-screen surface's copy to the window.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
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
#include "tests/support/patience.h"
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
            testsupport::WaitUntil([&boxes] { return !boxes.isEmpty(); }, testsupport::kPatienceMs);
            // More paints, with the library known to be missing: no second message. A message a
            // paint asks for is shown from the event loop after it, so once a call queued behind
            // the paints has run and no box is open, every box they asked for has come and gone.
            for (int i = 0; i < 3; ++i) {
                frame->repaint();
            }
            bool drained = false;
            QMetaObject::invokeMethod(
                frame, [&drained] { drained = true; }, Qt::QueuedConnection);
            testsupport::WaitUntil(
                [&drained] { return drained && QApplication::activeModalWidget() == nullptr; },
                testsupport::kPatienceMs);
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

// What may lie where the library should be. The library was once loaded as code, so a copy cut
// short (a failed copy, a full disk) ended the program with SIGBUS at its first paint, before
// its window showed. Now it is read as data, and anything but a whole library counts as none.
struct LibraryStandIn {
    const char* name;
    // Writes the stand-in at path; nothing at all for the missing library.
    void (*make)(const QString& path);
};

QByteArray BuiltLibrary() {
    QFile built(QStringLiteral(TVOTEXTURE_LIBRARY_PATH));
    return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const LibraryStandIn kStandIns[] = {
    {"missing", [](const QString&) {}},
    {"cut short",
     [](const QString& path) {
         const QByteArray library = BuiltLibrary();
         ASSERT_GT(library.size(), 4096);
         WriteFile(path, library.left(library.size() / 2));
     }},
    {"another program",
     [](const QString& path) { ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path)); }},
    {"a text file", [](const QString& path) { WriteFile(path, "not a library\n"); }},
    // A sparse file of 4 GB was read as 256 MB of holes before it counted as damaged.
    {"the library grown to 4 GB",
     [](const QString& path) {
         WriteFile(path, BuiltLibrary());
         QFile file(path);
         ASSERT_TRUE(file.resize(qint64{4} << 30));
     }},
};

// Copies the program as built into the sandbox's bin folder, with the stand-in beside it,
// where the program looks for its library first.
QString CopyBeside(testsupport::ProgramSandbox& sandbox, const char* program,
                   const LibraryStandIn& standIn) {
    QDir().mkpath(sandbox.Path("bin"));
    const QString copy = sandbox.Path("bin/") + QFileInfo(QString::fromUtf8(program)).fileName();
    EXPECT_TRUE(QFile::copy(QString::fromUtf8(program), copy));
    standIn.make(sandbox.Path("bin/libTVOTexture.so"));
    // Only the stand-in, nothing found through the library path.
    sandbox.Environment().remove(QStringLiteral("LD_LIBRARY_PATH"));
    return copy;
}

// The program as built, beside no library, a damaged one or a foreign file: it draws, says
// once that the library cannot be loaded, and carries on.
TEST(TextureLibraryMissingProgramTest, TheProgramWithoutAWholeLibraryTellsOnceAndKeepsRunning) {
    for (const LibraryStandIn& standIn : kStandIns) {
        SCOPED_TRACE(standIn.name);
        testsupport::ProgramSandbox sandbox;
        const QString program = CopyBeside(sandbox, TORNIVO_PROGRAM_PATH, standIn);
        sandbox.Environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                     QStringLiteral("tornivo.messages.info=true"));

        QProcess& running = sandbox.Start(program, {QStringLiteral(TORNIVO_SAMPLE_PROJECT)});
        QString errors;
        const auto read = [&] {
            errors += QString::fromUtf8(running.readAllStandardError());
            return running.state() == QProcess::NotRunning;
        };
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                read();
                return errors.contains(
                           QStringLiteral("message box: Unable to load libTVOTexture.so")) ||
                       running.state() == QProcess::NotRunning;
            },
            60000))
            << errors.toStdString();
        // Nobody answers the box: the program goes on painting behind it.
        testsupport::WaitUntil(read, 2000);
        EXPECT_EQ(running.state(), QProcess::Running) << errors.toStdString();
        EXPECT_EQ(errors.count(QStringLiteral("message box:")), 1) << errors.toStdString();
        EXPECT_FALSE(IsPaintWarning(errors)) << errors.toStdString();
    }
}

// Pixels of a clear colour, neither white, black nor grey: wood drawn in its colours.
int ColouredPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.hsvSaturation() > 60 && colour.value() > 40 ? 1 : 0;
        }
    }
    return count;
}

// The render tool as built, beside the same stand-ins: the message once, and the picture drawn
// with the woods in their colours.
TEST(TextureLibraryMissingProgramTest, TheRenderToolWithoutAWholeLibraryDrawsInColours) {
    for (const LibraryStandIn& standIn : kStandIns) {
        SCOPED_TRACE(standIn.name);
        testsupport::ProgramSandbox sandbox;
        const QString render = CopyBeside(sandbox, TORNIVO_RENDER_PATH, standIn);
        const QString picture = sandbox.Path("vessel.png");
        QProcess& running =
            sandbox.Start(render, {QStringLiteral("--mode"), QStringLiteral("vessel"),
                                   QStringLiteral(TORNIVO_SAMPLE_PROJECT), picture});
        ASSERT_TRUE(running.waitForFinished(120000));
        const QString errors = QString::fromUtf8(running.readAllStandardError());
        ASSERT_EQ(running.exitStatus(), QProcess::NormalExit) << errors.toStdString();
        EXPECT_EQ(running.exitCode(), 0) << errors.toStdString();
        EXPECT_EQ(errors.count(QStringLiteral("Unable to load libTVOTexture.so")), 1)
            << errors.toStdString();
        EXPECT_GT(ColouredPixels(QImage(picture)), 1000);
    }
}

}  // namespace
