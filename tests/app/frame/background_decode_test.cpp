// A species' picture never holds up a paint on screen: the window paints at once with the wood's
// colour while the picture is decoded beside it, and repaints with the picture when it lands.
// Every other drawing (printing, RenderTo) still waits for its pictures.
//
// Fault guarded here: the first paint after a photo's file changed decoded the whole JPEG inside
// the paint, several times what painting the vessel in a built-in wood takes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/background.h"
#include "platform/gdi/image_file.h"
#include "platform/qt/background_qt.h"
#include "platform/qt/qpainter_dc.h"
#include "platform/texture_library.h"
#include "tests/app/app_fixture.h"
#include "tests/support/paint_scenes.h"
#include "tests/support/patience.h"
#include "tests/support/slow_pictures.h"
#include "tests/support/tiny_pictures.h"
#include "view/ostrand_view.h"

namespace {

const char* const kSpecies = "Decoded Photo";
constexpr COLORREF kWoodColour = RGB(200, 40, 40);

// A photo of a few MB in yellow or in green (the wood's colour is red, the window's background
// blue), with noise, so that it compresses as a photo does.
QByteArray Photo(bool green) {
    QImage image(3000, 2000, QImage::Format_RGB32);
    std::uint32_t state = green ? 7 : 3;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 27);
            row[x] = green ? qRgb(30 + noise, 190 + noise, 40 + noise)
                           : qRgb(200 + noise, 180 + noise, 20 + noise);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Pixels mostly of one hue: the picture's yellow or green, or the wood's red.
struct Hues {
    int yellow = 0;
    int green = 0;
    int red = 0;
};

Hues Count(const QImage& image) {
    Hues hues;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            hues.yellow += c.red() > 170 && c.green() > 150 && c.blue() < 90 ? 1 : 0;
            hues.green += c.green() > 150 && c.red() < 110 && c.blue() < 110 ? 1 : 0;
            hues.red += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    return hues;
}

// The program's own background runner, with work held back until the test lets it go.
class Gate {
public:
    Gate() {
        platform::InstallQtBackgroundRunner();
        m_real = platform::CurrentBackgroundRunner();
        platform::SetBackgroundRunner([this](std::shared_ptr<platform::BackgroundTask> task,
                                             std::function<void()> work,
                                             std::function<void()> landed) {
            ++m_started;
            if (m_open) {
                m_real(std::move(task), std::move(work), std::move(landed));
            } else {
                m_held.push_back({std::move(task), std::move(work), std::move(landed)});
            }
        });
    }
    ~Gate() { platform::SetBackgroundRunner(nullptr); }

    void Open() {
        m_open = true;
        for (Job& job : std::exchange(m_held, {})) {
            m_real(std::move(job.task), std::move(job.work), std::move(job.landed));
        }
    }
    int Started() const { return m_started; }

private:
    struct Job {
        std::shared_ptr<platform::BackgroundTask> task;
        std::function<void()> work;
        std::function<void()> landed;
    };
    platform::BackgroundRunner m_real;
    std::vector<Job> m_held;
    bool m_open = false;
    int m_started = 0;
};

class BackgroundDecode : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
    }

    // The bowl with every segment in a project species made of the picture file, saved with
    // the picture inside it as the program saves project species.
    std::string SaveBowl(const std::string& picture) {
        COstrandDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(TORNIVO_SOURCE_DIR "/tests/data/projects/vessel_40x48.tvo"));
        g_species.AddSpecies(cSpecies::CSPECIESNODE(
            kSpecies, kWoodColour, cSpecies::SPECIES_PROJECT, picture.c_str(), 1.0, 1.0));
        for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
            CSegment* segment = row->m_pSegment.get();
            segment->SetSpecies(kSpecies);
            for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
                segment->SetSegmentSpecies(n, kSpecies);
            }
        }
        const std::string path = TempPath("bowl.tvo");
        EXPECT_TRUE(doc.OnSaveDocument(path));
        g_species.PurgeProjectSpecies();
        return path;
    }

    // The bowl in the yellow photo, opened and shown; its first paint's decode waits at gate.
    void ShowBowl(Gate& gate) {
        const std::string project = SaveBowl(WriteFile("photo.jpg", Photo(false)));
        ASSERT_TRUE(Start({QString::fromStdString(project)}));
        ASSERT_TRUE(ShowFrame());
        ASSERT_TRUE(
            QTest::qWaitFor([&gate] { return gate.Started() > 0; }, testsupport::kPatienceMs));
    }

    // The species' picture file as the opened project uses it.
    std::string PictureInUse() {
        const auto found = g_species.Find(kSpecies);
        return found != g_species.m_species.end() ? found->strTexturePath : std::string();
    }

    COstrandView& View() { return *Frame().GetActiveView(); }
    QImage Grab() { return View().viewport()->grab().toImage(); }

    QImage Render() {
        QImage image(View().viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        View().RenderTo(dc.get(), image.width(), image.height());
        return image;
    }
};

TEST_F(BackgroundDecode, TheFirstPaintShowsTheWoodColourAndThePictureFollowsDecodedOnce) {
    Gate gate;
    const std::uint64_t before = platform::ImageDecodeCount();
    ASSERT_NO_FATAL_FAILURE(ShowBowl(gate));

    // Painted, with nothing decoded, and a second paint starts no second decode.
    const Hues first = Count(Grab());
    EXPECT_EQ(platform::ImageDecodeCount(), before) << "no picture is decoded in a paint";
    EXPECT_EQ(first.yellow, 0);
    EXPECT_GT(first.red, 1000) << "the wood's colour stands in for the picture";
    EXPECT_EQ(gate.Started(), 1);
    EXPECT_EQ(CTextureBitmap::DecodesInBackground(), 1);

    paintscenes::PaintsAfterLanding paints;
    View().viewport()->installEventFilter(&paints);
    gate.Open();
    // The landing repaints the view by itself.
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, testsupport::kPatienceMs);
    View().viewport()->removeEventFilter(&paints);
    const QImage shown = Grab();
    EXPECT_GT(Count(shown).yellow, 1000);
    EXPECT_EQ(Count(shown).red, 0);
    EXPECT_EQ(platform::ImageDecodeCount() - before, 1u) << "the picture is decoded once";
    EXPECT_EQ(shown, Render()) << "the screen shows what a drawing that waits draws";
    EXPECT_TRUE(m_ui.Texts().empty());
    HideFrameQuietly();
}

TEST_F(BackgroundDecode, ADrawingThatCannotWaitHasThePictureAtOnceAfterTheFileChanged) {
    Gate gate;
    ASSERT_NO_FATAL_FAILURE(ShowBowl(gate));
    const std::uint64_t before = platform::ImageDecodeCount();
    // The decode on its way, not started yet: RenderTo takes it on rather than draw colour.
    EXPECT_GT(Count(Render()).yellow, 1000);
    EXPECT_EQ(platform::ImageDecodeCount() - before, 1u);

    // The picture is saved again, green now, and the species made from it again.
    const std::string picture = PictureInUse();
    ASSERT_FALSE(picture.empty());
    QFile file(QString::fromStdString(picture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Photo(true));
    file.close();
    g_species.ForgetTexture(kSpecies);
    const Hues onScreen = Count(Grab());
    EXPECT_EQ(onScreen.green, 0) << "the screen does not wait";
    const Hues rendered = Count(Render());
    EXPECT_GT(rendered.green, 1000) << "RenderTo does";
    EXPECT_EQ(rendered.yellow, 0);
    EXPECT_EQ(rendered.red, 0);
    EXPECT_EQ(platform::ImageDecodeCount() - before, 2u);

    // What was held back lands with nothing left to do, and decodes nothing again.
    gate.Open();
    QTRY_COMPARE_WITH_TIMEOUT(CTextureBitmap::DecodesInBackground(), 0, testsupport::kPatienceMs);
    EXPECT_GT(Count(Grab()).green, 1000);
    EXPECT_EQ(platform::ImageDecodeCount() - before, 2u);
    HideFrameQuietly();
}

// A picture its header already refuses never reaches the background; one that only its decode
// can refuse (a JPEG of more scans than any encoder writes) is refused there.
TEST_F(BackgroundDecode, APictureRefusedInTheBackgroundIsToldOnce) {
    Gate gate;
    gate.Open();
    const std::string project = SaveBowl(WriteFile(
        "scans.jpg", QByteArray::fromStdString(testsupport::HollowProgressiveJpeg(64, 64, 65))));
    ASSERT_TRUE(Start({QString::fromStdString(project)}));
    ASSERT_TRUE(ShowFrame());
    QTRY_VERIFY_WITH_TIMEOUT(!m_ui.Texts().empty(), testsupport::kPatienceMs);
    for (int i = 0; i < 3; ++i) {
        Grab();
        QCoreApplication::processEvents();
    }
    const std::vector<std::string> texts = m_ui.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("cannot be used as a wood texture: its picture of 64 x 64 pixels is "
                            "too large."),
              std::string::npos)
        << texts[0];
    EXPECT_EQ(gate.Started(), 1) << "a refused picture is not tried again";
    EXPECT_GT(Count(Grab()).red, 1000);
    HideFrameQuietly();
}

// The window closed and freed with a decode on its way: the landing finds no view to repaint and
// touches nothing freed.
TEST_F(BackgroundDecode, APictureLandingAfterTheWindowIsGoneTouchesNothingFreed) {
    Gate gate;
    ASSERT_NO_FATAL_FAILURE(ShowBowl(gate));
    HideFrameQuietly();
    m_app.reset();
    gate.Open();
    QTRY_COMPARE_WITH_TIMEOUT(CTextureBitmap::DecodesInBackground(), 0, testsupport::kPatienceMs);
}

// File > Exit while a picture that is slow to decode is being decoded: the decode nobody
// waits for any more is given up, so the program's end, which waits for its background work,
// comes at once. Fault guarded here: the program stayed 66 s after Exit, until the decode ended.
TEST_F(BackgroundDecode, FileExitGivesUpADecodeUnderWay) {
    struct ProgramsRunner {
        ProgramsRunner() { platform::InstallQtBackgroundRunner(); }
        ~ProgramsRunner() { platform::SetBackgroundRunner(nullptr); }
    } runner;
    const std::string slow = WriteFile(
        "slow.jpg", QByteArray::fromStdString(testsupport::SlowestJpeg()));
    const std::string project = SaveBowl(slow);
    const std::uint64_t before = platform::ImageDecodeCount();
    ASSERT_TRUE(Start({QString::fromStdString(project)}));
    ASSERT_TRUE(ShowFrame());
    ASSERT_TRUE(QTest::qWaitFor([before] { return platform::ImageDecodeCount() > before; },
                                testsupport::kPatienceMs))
        << "the first paint starts decoding the picture";
    EXPECT_EQ(CTextureBitmap::DecodesInBackground(), 1);

    const std::int64_t decodedBefore = CTextureBitmap::DecodedBytes();
    QElapsedTimer sinceExit;
    sinceExit.start();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QMenu* fileMenu = Frame().menuBar()->actions().at(0)->menu();
    ASSERT_TRUE(fileMenu->isVisible());
    QTest::keyClick(fileMenu, Qt::Key_X);
    EXPECT_FALSE(Frame().isVisible());
    // What the program does next as it ends: the window and its view go.
    m_app.reset();
    // Given up, not finished: it ends, and its picture never joins the decoded ones. How soon
    // the program then ends is measured on the real program, in leaving_while_decoding_test.cpp.
    EXPECT_TRUE(QTest::qWaitFor([] { return CTextureBitmap::DecodesInBackground() == 0; },
                                testsupport::kPatienceMs))
        << "the decode still runs " << sinceExit.elapsed() << " ms after File > Exit";
    EXPECT_EQ(CTextureBitmap::DecodedBytes(), decodedBefore) << "the decode ran to its end";
    EXPECT_TRUE(m_ui.Texts().empty()) << "a decode given up is no refusal";
}

}  // namespace

namespace {

// Qt's raster engine (as of Qt 6.4) paints a large area in pieces on its global thread pool and
// waits for them. Work handed to the background must never take those threads: a paint would
// wait for a whole decode.
TEST(BackgroundRunner, WorkInTheBackgroundNeverHoldsUpAPaintQtDoesInPieces) {
    platform::InstallQtBackgroundRunner();
    // Shared with the work: what the pool starts after the test has ended still sees it.
    struct Hold {
        std::atomic<bool> release{false};
        std::atomic<int> running{0};
    };
    const auto hold = std::make_shared<Hold>();
    std::atomic<bool>& release = hold->release;
    std::atomic<int>& running = hold->running;
    const int busy = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    for (int i = 0; i < busy; ++i) {
        ASSERT_TRUE(platform::RunInBackground(
            nullptr,
            [hold] {
                ++hold->running;
                while (!hold->release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            },
            [] {}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&running] { return running > 0; }, testsupport::kPatienceMs));
    // Lets the work go after the test's patience, so that a paint held up by it fails the test
    // instead of hanging it.
    std::atomic<bool> releasedByWatch{false};
    std::thread watch([&release, &releasedByWatch] {
        for (int waited = 0; waited < testsupport::kPatienceMs && !release; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!release.exchange(true)) {
            releasedByWatch = true;
        }
    });

    QImage tile(64, 64, QImage::Format_RGB32);
    tile.fill(QColor(150, 100, 60));
    QImage canvas(1200, 1200, QImage::Format_RGB32);
    {
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), QBrush(tile));
    }
    const bool heldUp = releasedByWatch;
    release = true;
    watch.join();
    EXPECT_FALSE(heldUp);
    EXPECT_EQ(canvas.pixelColor(600, 600), QColor(150, 100, 60));
    platform::SetBackgroundRunner(nullptr);
}

}  // namespace
