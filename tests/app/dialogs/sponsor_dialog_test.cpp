// The sponsor window: its place and size from the picture, the page it may open, and how the
// frame shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "app/dialogs/sponsor_dialog.h"
#include "platform/shell.h"
#include "tests/app/app_fixture.h"

// Checks the sponsor window at three levels: the pure layout arithmetic, the dialog built from a
// picture, an address and a name, and the frame running that dialog modally. The dialog tests
// share a fixture that writes pictures to a temporary folder and puts a recording shell in place,
// so an opened address ends up in a list. In those tests OnInitDialog comes before show.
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
    const Case cases[] = {
        {400, 300, 200, QRect(760, 10, 400, 360), 0, QPoint(100, 306)},
        {120, 300, 200, QRect(860, 10, 200, 360), 40, QPoint(0, 306)},
        // An unreadable picture: the window is the button and its margins.
        {0, 0, 200, QRect(860, 10, 200, 60), 100, QPoint(0, 6)},
        // Odd sizes halve toward zero.
        {301, 10, 200, QRect(960 - 150, 10, 301, 70), 0, QPoint(150 - 100, 16)},
    };
    // The window is as wide as the wider part, centred, and 60 taller than the picture. For 400 by
    // 300 with a 200 button, x is 960 - 200 = 760, the height is 360 and the button sits at (100,
    // 306). For a 120 picture the button sets the width, so the picture moves in by (200 - 120) /
    // 2 = 40.
    for (const Case& c : cases) {
        const SponsorLayout layout =
            LayoutSponsorWindow(c.pictureWidth, c.pictureHeight, c.buttonWidth, desktop);
        EXPECT_EQ(layout.window, c.window) << c.pictureWidth;
        EXPECT_EQ(layout.pictureOffset, c.offset) << c.pictureWidth;
        EXPECT_EQ(layout.button, c.button) << c.pictureWidth;
    }
}

namespace {

class SponsorDialog : public ::testing::Test {
protected:
    // The file name is fixed, so a second call in one test overwrites the first picture. The file
    // goes away with m_folder.
    std::string WritePicture(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_folder.filePath(QStringLiteral("sponsor.png"));
        EXPECT_TRUE(image.save(path));
        return path.toStdString();
    }

    QTemporaryDir m_folder;
    // The address goes to the desktop shell, as every web address does.
    platform::RecordingShell m_shell;
    // Declared after m_shell because it refers to it: members are destroyed in reverse order, so
    // the recorder outlives the scope that uses it.
    platform::ScopedShell m_scopedShell{m_shell};
};

}  // namespace

TEST_F(SponsorDialog, ShowsThePictureUnderTheSponsorsNameWithTheButtonBelow) {
    CdlgSponsor dialog(WritePicture(120, 80), "https://example.com/", "Example Woods");
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Example Woods"));
    EXPECT_TRUE(dialog.m_bSized);
    const int button = dialog.m_btnMoreInfo->width();
    // The remaining checks need a button wider than the picture: then the button sets the window's
    // width, starts at x 0, and background shows beside the picture.
    ASSERT_GT(button, 120);
    EXPECT_EQ(dialog.m_nPictureOffset, (button - 120) / 2);
    EXPECT_EQ(dialog.m_btnMoreInfo->pos(), QPoint(0, 86));
    EXPECT_EQ(dialog.m_btnMoreInfo->text(), QStringLiteral("&More Info"));
    EXPECT_EQ(dialog.frameGeometry().width(), button);
    EXPECT_EQ(dialog.frameGeometry().y(), 10);
    // The hand over the button only.
    EXPECT_EQ(dialog.m_btnMoreInfo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(dialog.cursor().shape(), Qt::PointingHandCursor);

    // The picture is painted where the layout puts it.
    QImage shot(dialog.size(), QImage::Format_RGB32);
    dialog.render(&shot);
    // The middle of the 120 by 80 picture, shifted by its offset. The next check reads two pixels
    // left of the picture's edge, where background must show.
    EXPECT_EQ(shot.pixelColor(dialog.m_nPictureOffset + 60, 40), QColor(Qt::darkGreen));
    EXPECT_NE(shot.pixelColor(dialog.m_nPictureOffset - 2, 40), QColor(Qt::darkGreen));
}

TEST_F(SponsorDialog, MoreInfoOpensTheWebPageAndCloses) {
    struct Case {
        const char* url;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"https://example.com/woods", {"https://example.com/woods"}},
        {" www.example.com ", {"http://www.example.com"}},
        {"file:///etc/passwd", {}},
    };
    for (const Case& c : cases) {
        // The recorder belongs to the fixture and lasts through the loop, so addresses of the
        // previous case must be dropped.
        m_shell.m_urls.clear();
        CdlgSponsor dialog("", c.url, "Sponsor");
        dialog.OnInitDialog();
        dialog.show();
        dialog.m_btnMoreInfo->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.url;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(m_shell.m_urls, c.opened) << c.url;
    }
}

TEST_F(SponsorDialog, ClosingWithoutTheButtonOpensNothing) {
    CdlgSponsor dialog("/no/such/picture.jpg", "https://example.com/", "Sponsor");
    dialog.OnInitDialog();
    dialog.show();
    EXPECT_TRUE(dialog.m_picture.isNull());
    // With no picture loaded, only the fixed extra height around the button remains.
    EXPECT_EQ(dialog.frameGeometry().height(), CdlgSponsor::kWindowExtraHeight);
    dialog.reject();
    EXPECT_TRUE(m_shell.m_urls.empty());
}

class SponsorOnTheFrame : public AppFixture {};

TEST_F(SponsorOnTheFrame, TheFrameRunsTheSponsorDialogModally) {
    ASSERT_TRUE(Start());
    QString title;
    // Queued before the dialog opens, because ShowSponsorDialog returns only once the dialog is
    // closed. The timer fires from the modal event loop, and reject ends that loop.
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<CdlgSponsor*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The title is copied out here, while the dialog is known to exist, and compared after the
        // call returns.
        title = dialog->windowTitle();
        dialog->reject();
    });
    Frame().ShowSponsorDialog("", "https://example.com/", "Example Woods");
    EXPECT_EQ(title, QStringLiteral("Example Woods"));
}
