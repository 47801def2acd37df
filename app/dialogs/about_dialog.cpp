/*
 * Builds and runs a small modal box with a painted banner, the version, a picture and a web
 * button. The constructor does the whole build: it paints the banner off screen, makes the child
 * widgets, wires the two buttons and places everything on a five-column grid. DoModal then blocks
 * until the box closes and turns Qt's result into a platform code. The web button runs its slot
 * without closing the box.
 */
#include "app/dialogs/about_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/shared/splash_picture.h"
#include "app/shared/toolbar_icons.h"
#include "app/shared/version_text.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace {

// The banner across the top: the program's name on a band of wood colour.
QPixmap Banner() {
    QPixmap banner(407, 44);
    banner.fill(QColor(128, 80, 40));
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 407, 0);
    shade.setColorAt(0, QColor(186, 132, 78));
    shade.setColorAt(1, QColor(128, 80, 40));
    painter.fillRect(banner.rect(), shade);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sizes are in pixels, not points, so the text keeps its proportion to the fixed 44-pixel band
    // whatever the screen's resolution.
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 248, 235));
    // The rectangle's left edge moves in by 14, so the name starts at x = 14; the tagline below
    // ends 14 pixels before the right edge in the same way.
    painter.drawText(banner.rect().adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Tornivo"));
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(banner.rect().adjusted(0, 0, -14, 0), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("Segmented woodturning design"));
    return banner;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_strVersion(ProgramVersionText()) {
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowTitle(QStringLiteral("About Tornivo"));

    auto* banner = new QLabel(this);
    banner->setPixmap(Banner());
    banner->setAlignment(Qt::AlignCenter);

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));

    auto* version = new QLabel(QString::fromStdString(m_strVersion), this);
    version->setObjectName(QStringLiteral("IDC_VERSION_TEXT"));
    version->setProperty("controlId", kVersionTextId);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("SplashPicture"));
    picture->setFrameShape(QFrame::Box);
    picture->setAlignment(Qt::AlignCenter);
    // The start-up picture, fitted to the box.
    const QImage splash = SplashPicture();
    // Without a picture the label stays an empty frame, and the minimum size below still holds its
    // place.
    if (!splash.isNull()) {
        picture->setPixmap(
            QPixmap::fromImage(splash.scaledToHeight(230, Qt::SmoothTransformation)));
    }
    // The height is the 230 of the scaled picture plus one pixel of frame above and below.
    picture->setMinimumSize(402, 232);

    auto* link = new QPushButton(QString::fromLatin1(kMakerWebAddress), this);
    link->setObjectName(QStringLiteral("IDC_WEB_LINK"));
    link->setProperty("controlId", kWebLinkId);
    // A push button in a dialog is auto-default unless told otherwise; with this off, Enter goes
    // to OK even while the link has the focus.
    link->setAutoDefault(false);
    connect(link, &QPushButton::clicked, this, &CAboutDlg::OnBnClickedWebLink);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(banner, 0, 0, 1, 5);
    layout->addWidget(icon, 1, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("Version"), this), 1, 1);
    layout->addWidget(version, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Build: 3.0.026"), this), 1, 3);
    layout->addWidget(picture, 3, 0, 1, 5);
    layout->addWidget(link, 4, 0, 1, 3, Qt::AlignLeft);
    layout->addWidget(ok, 4, 4, Qt::AlignRight);
    layout->setColumnStretch(3, 1);
}

// There is no Cancel button, but Escape or the window's close button rejects the dialog and so
// gives IDCANCEL.
int CAboutDlg::DoModal() {
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CAboutDlg::OnBnClickedWebLink() {
    platform::WaitCursor wait;
    // Whether a browser took the address is not reported.
    platform::OpenWebAddress(kMakerWebAddress);
}
