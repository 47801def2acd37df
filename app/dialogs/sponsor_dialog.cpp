/*
 * Shows a modal window made up of a picture and one button, and opens a web address when the
 * button is clicked. The constructor decodes the picture and DoModal sets the title and runs the
 * event loop. The first show event then calls SizeToPicture, which gets its numbers from
 * LayoutSponsorWindow. m_bSized keeps that sizing to one run per DoModal, although both showEvent
 * and paintEvent ask for it.
 */
#include "app/dialogs/sponsor_dialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/image_file_qt.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace {

// The button of the template: 134 × 17 dialog units in the dialog font.
constexpr int kButtonWidth = 201;
constexpr int kButtonHeight = 28;

}  // namespace

// All halves are integer divisions. A 400 × 300 picture with a 201 wide button on a 1920 wide
// desktop gives a window at x 960 - 200 = 760 and a button at (200 - 100, 306). A 101 wide picture
// is narrower than the button, so the width becomes 201 and the picture moves right by 50.
SponsorLayout LayoutSponsorWindow(int pictureWidth, int pictureHeight, int buttonWidth,
                                  int desktopWidth) {
    SponsorLayout layout;
    int width = pictureWidth;
    if (buttonWidth > pictureWidth) {
        width = buttonWidth;
        layout.pictureOffset = (buttonWidth - pictureWidth) / 2;
    }
    layout.window = QRect(desktopWidth / 2 - width / 2, 10, width,
                          pictureHeight + CdlgSponsor::kWindowExtraHeight);
    layout.button = QPoint(width / 2 - buttonWidth / 2, pictureHeight + CdlgSponsor::kButtonGap);
    return layout;
}

CdlgSponsor::CdlgSponsor(const std::string& picturePath, const std::string& url,
                         const std::string& caption, QWidget* parent)
    : QDialog(parent),
      m_btnMoreInfo(new QPushButton(QStringLiteral("&More Info"), this)),
      m_strUrl(url),
      m_strCaption(caption) {
    setObjectName(QStringLiteral("IDD_SPONSOR"));
    m_btnMoreInfo->setObjectName(QStringLiteral("IDOK"));
    m_btnMoreInfo->setDefault(true);
    m_btnMoreInfo->setFixedSize(kButtonWidth, kButtonHeight);
    // The hand shows over the button only.
    m_btnMoreInfo->setCursor(Qt::PointingHandCursor);
    connect(m_btnMoreInfo, &QPushButton::clicked, this, &CdlgSponsor::OnOK);
    if (!picturePath.empty()) {
        // Shown at its own size, so never more of it than the desktop can show.
        const QScreen* desktop = QGuiApplication::primaryScreen();
        const QSize within = desktop != nullptr ? desktop->size() : QSize();
        m_picture = platform::DecodePicture(QString::fromStdString(picturePath), within);
    }
    // Until the picture sizes it.
    resize(kButtonWidth, kWindowExtraHeight);
}

void CdlgSponsor::OnInitDialog() {
    // Clearing the flag lets the next show size and place the window again.
    m_bSized = false;
    setWindowTitle(QString::fromStdString(m_strCaption));
}

int CdlgSponsor::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

void CdlgSponsor::OnOK() {
    {
        // The inner block ends the wait cursor before accept() closes the dialog.
        platform::WaitCursor wait;
        platform::OpenWebAddress(m_strUrl);
    }
    accept();
}

void CdlgSponsor::SizeToPicture() {
    if (m_bSized) {
        return;
    }
    m_bSized = true;
    const QScreen* desktop = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const int desktopWidth = desktop != nullptr ? desktop->geometry().width() : 0;
    const SponsorLayout layout = LayoutSponsorWindow(m_picture.width(), m_picture.height(),
                                                     m_btnMoreInfo->width(), desktopWidth);
    m_nPictureOffset = layout.pictureOffset;
    // The layout's height counts the frame; the client area gets what the frame leaves.
    const int frameHeight = frameGeometry().height() - height();
    // Before the window is shown Qt reports the same frame and client geometry, so both
    // differences would be zero.
    const int frameWidth = frameGeometry().width() - width();
    // For a window, move() places the frame's corner while resize() sets the client area, hence
    // the subtraction.
    move(layout.window.topLeft());
    resize(layout.window.width() - frameWidth, layout.window.height() - frameHeight);
    m_btnMoreInfo->move(layout.button);
}

void CdlgSponsor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SizeToPicture();
}

void CdlgSponsor::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Does nothing once showEvent has sized the window.
    SizeToPicture();
    if (!m_picture.isNull()) {
        QPainter painter(this);
        painter.drawImage(QRect(m_nPictureOffset, 0, m_picture.width(), m_picture.height()),
                          m_picture);
    }
}
