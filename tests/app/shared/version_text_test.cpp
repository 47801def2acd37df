// The program's version as the build stamps it, and the About box that shows it with the
// start-up picture.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include "app/dialogs/about_dialog.h"
#include "app/shared/version_text.h"

TEST(FileVersion, HasFourNumbersAndIsWhatTheAboutBoxShows) {
    const std::optional<std::string> version = GetFileVersionString();
    // Fatal, because the lines below dereference the value.
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromStdString(*version))
                    .hasMatch())
        << *version;
    EXPECT_EQ(ProgramVersionText(), *version);
    CAboutDlg about;
    // The dialog's field and its label are checked separately, as the right text could be stored
    // without being displayed.
    EXPECT_EQ(about.m_strVersion, *version);
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("IDC_VERSION_TEXT"))->text().toStdString(),
              *version);
}

TEST(FileVersion, AboutBoxShowsTheStartUpPicture) {
    CAboutDlg about;
    // Found by object name and type; null if either differs, hence the fatal check before its
    // pixmap is read.
    const QLabel* picture = about.findChild<QLabel*>(QStringLiteral("SplashPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().height(), 230);
}
