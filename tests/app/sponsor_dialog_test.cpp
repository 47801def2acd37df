// The sponsor window: its place and size from the picture, the page it may open, and how the
// frame shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "app/sponsor_dialog.h"
#include "app_fixture.h"

// Window width is the larger of picture and button, its height is the picture height plus 60, and
// its top stays at 10. The button sits 6 below the picture, and whichever of the two is narrower
// is centred.
TEST(SponsorLayout, SitsAtTheTopCentreAsWideAsPictureOrButton) {
    struct Case {
        int pictureWidth;
        int pictureHeight;
        int buttonWidth;
        QRect window;
        int offset;
        QPoint button;
    };
    const int desktop = 1920;
    // With a 120 wide picture and a 200 wide button the window is 200 wide, starts at 960 - 100 =
    // 860, and the picture is indented (200 - 120) / 2 = 40. In the 301 wide case desktop and
    // window are halved separately: 960 - 150 = 810, where halving the difference of 1619 would
    // give 809.
    const Case cases[] = {
        {400, 300, 200, QRect(760, 10, 400, 360), 0, QPoint(100, 306)},
        {120, 300, 200, QRect(860, 10, 200, 360), 40, QPoint(0, 306)},
        // An unreadable picture: the window is the button and its margins.
        {0, 0, 200, QRect(860, 10, 200, 60), 100, QPoint(0, 6)},
        // Odd sizes halve toward zero.
        {301, 10, 200, QRect(960 - 150, 10, 301, 70), 0, QPoint(150 - 100, 16)},
    };
    for (const Case& c : cases) {
        const SponsorLayout layout =
            LayoutSponsorWindow(c.pictureWidth, c.pictureHeight, c.buttonWidth, desktop);
        EXPECT_EQ(layout.window, c.window) << c.pictureWidth;
        EXPECT_EQ(layout.pictureOffset, c.offset) << c.pictureWidth;
        EXPECT_EQ(layout.button, c.button) << c.pictureWidth;
    }
}

// The address comes from the project file: only a web page may be opened with it.
TEST(SponsorWebAddress, OpensOnlyWebPages) {
    const std::pair<const char*, const char*> accepted[] = {
        {"https://example.com/woods", "https://example.com/woods"},
        {"http://example.com", "http://example.com"},
        {"  www.example.com  ", "http://www.example.com"},
        {"HTTPS://Example.com/", "https://example.com/"},
    };
    for (const auto& [text, url] : accepted) {
        const std::optional<QUrl> address = SponsorWebAddress(text);
        // Stops the test here on failure, since the next line dereferences the optional.
        ASSERT_TRUE(address.has_value()) << text;
        EXPECT_EQ(address->toString(), QString::fromLatin1(url)) << text;
    }
    for (const char* text :
         {"", "file:///etc/passwd", "/usr/bin/xterm", "c:\\tools\\run.exe", "javascript:alert(1)",
          "mailto:a@example.com", "ftp://example.com", "http://", "smb://server/share"}) {
        EXPECT_FALSE(SponsorWebAddress(text).has_value()) << text;
    }
}

namespace {

class SponsorDialog : public ::testing::Test {
protected:
    // PNG is lossless, so the fill colour can be compared exactly after painting. The check is an
    // EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::string WritePicture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_folder.filePath(QStringLiteral("sponsor.png"));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }

    // Deletes the written picture together with the folder when the test ends.
    QTemporaryDir m_folder;
    // Filled by the m_openUrl replacements below, so no browser is started while the tests run.
    std::vector<QUrl> m_opened;
};

}  // namespace

TEST_F(SponsorDialog, ShowsThePictureUnderTheSponsorsNameWithTheButtonBelow) {
    CdlgSponsor dialog(WritePicture(120, 80), "https://example.com/", "Example Woods");
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Example Woods"));
    EXPECT_TRUE(dialog.m_bSized);
    // The width is measured, not written as a number, because it depends on the font and style in
    // use.
    const int button = dialog.m_btnMoreInfo->width();
    // The picture has to be the narrower one here; otherwise there would be no margin beside it to
    // sample further down.
    ASSERT_GT(button, 120);
    EXPECT_EQ(dialog.m_nPictureOffset, (button - 120) / 2);
    // The button is the widest part, so x is 0, and y is the picture height of 80 plus 6.
    EXPECT_EQ(dialog.m_btnMoreInfo->pos(), QPoint(0, 86));
    EXPECT_EQ(dialog.m_btnMoreInfo->text(), QStringLiteral("&More Info"));
    EXPECT_EQ(dialog.frameGeometry().width(), button);
    EXPECT_EQ(dialog.frameGeometry().y(), 10);
    // The hand over the button only.
    EXPECT_EQ(dialog.m_btnMoreInfo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(dialog.cursor().shape(), Qt::PointingHandCursor);

    // The picture is painted where the layout puts it.
    QImage shot(dialog.size(), QImage::Format_RGB32);
    // Paints the dialog into an image, so pixels can be read without a screen capture.
    dialog.render(&shot);
    // The first point is the middle of the 120 x 80 picture; the second lies two pixels left of
    // its edge, in the margin.
    EXPECT_EQ(shot.pixelColor(dialog.m_nPictureOffset + 60, 40), QColor(Qt::darkGreen));
    EXPECT_NE(shot.pixelColor(dialog.m_nPictureOffset - 2, 40), QColor(Qt::darkGreen));
}

TEST_F(SponsorDialog, MoreInfoOpensTheWebPageAndCloses) {
    struct Case {
        const char* url;
        std::size_t opened;
    };
    for (const Case& c : {Case{"https://example.com/woods", 1u}, Case{"file:///etc/passwd", 0u}}) {
        // Each case counts only its own openings.
        m_opened.clear();
        CdlgSponsor dialog("", c.url, "Sponsor");
        // Must be replaced before the click, which is what calls it.
        dialog.m_openUrl = [this](const QUrl& url) { m_opened.push_back(url); };
        dialog.OnInitDialog();
        dialog.show();
        dialog.m_btnMoreInfo->click();
        // The button closes the dialog as accepted even when the address is refused and nothing is
        // opened.
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.url;
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(m_opened.size(), c.opened) << c.url;
    }
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(SponsorDialog, ClosingWithoutTheButtonOpensNothing) {
    CdlgSponsor dialog("/no/such/picture.jpg", "https://example.com/", "Sponsor");
    dialog.m_openUrl = [this](const QUrl& url) { m_opened.push_back(url); };
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_TRUE(dialog.m_picture.isNull());
    // With no picture to add its height, only the fixed extra height is left.
    EXPECT_EQ(dialog.frameGeometry().height(), CdlgSponsor::kWindowExtraHeight);
    dialog.reject();
    EXPECT_TRUE(m_opened.empty());
}

class SponsorOnTheFrame : public AppFixture {};

TEST_F(SponsorOnTheFrame, TheFrameRunsTheSponsorDialogModally) {
    ASSERT_TRUE(Start());
    QString title;
    // Queued before the modal call below, which blocks until the dialog closes; the timer then
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<CdlgSponsor*>(QApplication::activeModalWidget());
        // On failure this leaves only the lambda, not the test.
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        // Ends the modal loop, so that ShowSponsorDialog returns and the title can be checked.
        dialog->reject();
    });
    Frame().ShowSponsorDialog("", "https://example.com/", "Example Woods");
    EXPECT_EQ(title, QStringLiteral("Example Woods"));
}
