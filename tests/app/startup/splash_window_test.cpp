// The start-up picture: its text and where it goes, and the three ways the picture closes (its
// time, a click, a key) while start-up goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include "app/shared/splash_picture.h"
#include "app/startup/splash_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/patience.h"

namespace {

// Lets the deletes a closed window posted through, as the event loop would.
void ProcessDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPointer<CSplashScreen> ShowSplash(unsigned durationMs = CSplashScreen::kStartupDuration) {
    auto* splash = new CSplashScreen(CSplashScreen::kSplashBitmapId, durationMs);
    EXPECT_TRUE(splash->Create());
    return splash;
}

struct SplashTextCase {
    const char* documentString;
    std::optional<std::string> version;
    const char* expected;
};

}  // namespace

TEST(SplashText, IsTitleVersionAndBuildOnThreeLines) {
    const SplashTextCase cases[] = {
        {kDocumentString.data(), "3.0.0.0", "Tornivo\nV3.0.0.0\nBuild: 3.0.026"},
        // No version to read: the "V" stands alone.
        {kDocumentString.data(), std::nullopt, "Tornivo\nV\nBuild: 3.0.026"},
        // A document string without a line break gives no title.
        {"Tornivo", "1.2.3.4", "\nV1.2.3.4\nBuild: 3.0.026"},
    };
    for (const SplashTextCase& c : cases) {
        EXPECT_EQ(SplashText(c.documentString, c.version), c.expected) << c.documentString;
    }
}

TEST(SplashText, GoesBelowATenthOfTheHeightAndLeftOfATenthOfTheWidth) {
    EXPECT_EQ(SplashTextRect(QRect(0, 0, 462, 419)), QRect(0, 41, 416, 378));
    EXPECT_EQ(SplashTextRect(QRect(0, 0, 9, 9)), QRect(0, 0, 9, 9));
}

TEST(SplashScreen, ShowsThePictureOnTopWithTheTextInItsCorner) {
    QPointer<CSplashScreen> splash = ShowSplash();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(462, 419));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash->windowType(), Qt::SplashScreen);
    EXPECT_NE(splash->TimerId(), 0);
    EXPECT_EQ(splash->Duration(), 5000u);

    // The lines change the picture only inside the text rectangle, right-aligned there, and
    // what they change they make lighter (white, smoothed at the edges of the strokes).
    const QImage& picture = splash->Bitmap();
    ASSERT_EQ(picture.size(), QSize(462, 419));
    const QImage bare = SplashPicture();
    ASSERT_EQ(bare.size(), picture.size());
    const QRect textRect = SplashTextRect(picture.rect());
    int changed = 0;
    int rightmost = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb drawn = picture.pixel(x, y);
            if (drawn != bare.pixel(x, y)) {
                ++changed;
                rightmost = std::max(rightmost, x);
                EXPECT_TRUE(textRect.contains(x, y)) << x << "," << y;
                EXPECT_GT(qGray(drawn), qGray(bare.pixel(x, y))) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 100);
    EXPECT_GT(rightmost, textRect.right() - 6);
    splash->close();
    ProcessDeletes();
}

TEST(SplashScreen, ClosesAtAClickOfAnyButtonAndAtAKey) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QPointer<CSplashScreen> splash = ShowSplash();
        QTest::mouseClick(splash.data(), button);
        ProcessDeletes();
        EXPECT_TRUE(splash.isNull()) << button;
    }
    QPointer<CSplashScreen> splash = ShowSplash();
    QTest::keyClick(splash.data(), Qt::Key_A, Qt::AltModifier);
    ProcessDeletes();
    EXPECT_TRUE(splash.isNull());
}

TEST(SplashScreen, ClosesItselfWhenItsTimeIsUp) {
    // An hour outlasts any wait for the brief one, however busy the machine.
    QPointer<CSplashScreen> lasting = ShowSplash(3600 * 1000);
    QPointer<CSplashScreen> brief = ShowSplash(30);
    QElapsedTimer clock;
    clock.start();
    while (!brief.isNull() && clock.elapsed() < testsupport::kPatienceMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ProcessDeletes();
    }
    EXPECT_TRUE(brief.isNull());
    // Its own time only: the other picture's timer did not close this one.
    EXPECT_FALSE(lasting.isNull());
    lasting->close();
    ProcessDeletes();
}

TEST(SplashScreen, WithoutItsPictureShowsNothing) {
    CSplashScreen splash(999, 5000);
    EXPECT_FALSE(splash.Create());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.TimerId(), 0);
}

class SplashAtStartUp : public AppFixture {};

TEST_F(SplashAtStartUp, ShowsWhileTheProgramStartsAndGoesWithIt) {
    m_app = std::make_unique<COstrandApp>(m_store);
    ASSERT_TRUE(m_app->InitInstance({}, true));
    QPointer<CSplashScreen> splash = m_app->Splash();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(m_app->GetMainWnd()->isVisible());
    m_app.reset();
    EXPECT_TRUE(splash.isNull());
}
