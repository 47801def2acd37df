#include "app/startup/splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include "app/shared/splash_picture.h"
#include "app/shared/version_text.h"

namespace {

constexpr std::string_view kBuildText = "Build: 3.0.026";

}  // namespace

std::string SplashText(std::string_view documentString, const std::optional<std::string>& version) {
    const std::size_t brk = documentString.find('\n');
    std::string text(brk == std::string_view::npos ? std::string_view()
                                                   : documentString.substr(0, brk));
    text += "\nV";
    if (version) {
        text += *version;
    }
    text += '\n';
    text += kBuildText;
    return text;
}

QRect SplashTextRect(const QRect& client) {
    const int width = client.width();
    const int height = client.height();
    return QRect(client.left(), client.top() + height / 10, width - width / 10,
                 height - height / 10);
}

CSplashScreen::CSplashScreen(unsigned bitmapId, unsigned durationMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_nBitmapId(bitmapId),
      m_nDuration(durationMs) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It must never keep the program running, nor end it by closing.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The picture covers every pixel: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

bool CSplashScreen::LoadBitmapAndPalette(unsigned bitmapId, QImage& bitmap) {
    if (bitmapId != kSplashBitmapId) {
        bitmap = QImage();
        return false;
    }
    bitmap = SplashPicture();
    return !bitmap.isNull();
}

bool CSplashScreen::Create() {
    // The lines never change, so they go onto the picture once for the process, drawn on the
    // one copy there is; each start after the first shares those pixels.
    static QImage withText;
    if (withText.isNull() || m_nBitmapId != kSplashBitmapId) {
        QImage picture;
        if (!LoadBitmapAndPalette(m_nBitmapId, picture)) {
            return false;
        }
        DrawVersionText(picture);
        withText = std::move(picture);
    }
    m_bitmap = withText;
    setFixedSize(m_bitmap.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    m_nTimerId = startTimer(static_cast<int>(m_nDuration));
    return true;
}

void CSplashScreen::DrawVersionText(QImage& picture) {
    QPainter painter(&picture);
    // The surface's default font: the face and size the windows use, so the start loads no
    // font of its own for three lines.
    painter.setFont(QGuiApplication::font());
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(SplashTextRect(picture.rect()), Qt::AlignRight | Qt::AlignTop,
                     QString::fromStdString(SplashText(kDocumentString, GetFileVersionString())));
}

void CSplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
    // The thin edge round the window.
    painter.setPen(QColor(16, 10, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CSplashScreen::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_nTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    Dismiss();
}

void CSplashScreen::mousePressEvent(QMouseEvent* event) {
    event->accept();
    Dismiss();
}

void CSplashScreen::keyPressEvent(QKeyEvent* event) {
    event->accept();
    Dismiss();
}

void CSplashScreen::Dismiss() {
    if (m_nTimerId != 0) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    close();
}
