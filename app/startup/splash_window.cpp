#include "app/startup/splash_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/shared/version_text.h"

namespace {

constexpr std::string_view kBuildText = "Build: 3.0.026";

// One ring of the painted bowl, from the foot up: its outer radius at the bottom and at the top
// (pixels), its height, and whether it is a thin veneer between two segment rings.
struct PaintedRing {
    double bottomRadius;
    double topRadius;
    double height;
    bool veneer;
};

constexpr PaintedRing kBowlRings[] = {
    {46, 62, 26, false},   {62, 86, 30, false},   {86, 88, 4, true},     {88, 112, 30, false},
    {112, 130, 30, false}, {130, 132, 4, true},   {132, 144, 28, false}, {144, 150, 26, false},
    {150, 151, 4, true},   {151, 152, 24, false},
};

constexpr int kSegmentsPerRing = 16;

// The light falls from the upper left: a band is lighter the further left it sits.
QColor Lit(const QColor& wood, double across) {
    const double light = 1.25 - 0.55 * (across + 1.0) / 2.0;
    return QColor(std::min(255, static_cast<int>(wood.red() * light)),
                  std::min(255, static_cast<int>(wood.green() * light)),
                  std::min(255, static_cast<int>(wood.blue() * light)));
}

// A segmented bowl seen from the side: each ring's segments as the bands of its front half,
// maple and walnut in turn, a veneer line between groups. The bands are filled without
// smoothing (they meet edge to edge, and it keeps start-up quick); only the outline is smoothed.
void PaintBowl(QPainter& painter, QPointF foot) {
    const QColor maple(232, 207, 159);
    const QColor walnut(107, 67, 38);
    const QColor cherry(170, 92, 58);
    const QColor veneer(40, 24, 14);

    QPolygonF left;
    QPolygonF right;
    double y = foot.y();
    int row = 0;
    painter.setPen(Qt::NoPen);
    for (const PaintedRing& ring : kBowlRings) {
        const double top = y - ring.height;
        left << QPointF(foot.x() - ring.bottomRadius, y) << QPointF(foot.x() - ring.topRadius, top);
        right << QPointF(foot.x() + ring.bottomRadius, y)
              << QPointF(foot.x() + ring.topRadius, top);
        if (ring.veneer) {
            painter.setBrush(veneer);
            painter.drawPolygon(QPolygonF({QPointF(foot.x() - ring.bottomRadius, y),
                                           QPointF(foot.x() + ring.bottomRadius, y),
                                           QPointF(foot.x() + ring.topRadius, top),
                                           QPointF(foot.x() - ring.topRadius, top)}));
        } else {
            // Each segment spans an equal angle; its visible width follows the cosine.
            const double offset = (row % 2 == 0) ? 0.0 : 0.5;
            for (int s = 0; s < kSegmentsPerRing; ++s) {
                const double a0 = std::numbers::pi * (s + offset) / (kSegmentsPerRing / 2.0);
                const double a1 = std::numbers::pi * (s + 1 + offset) / (kSegmentsPerRing / 2.0);
                const double c0 = std::cos(std::clamp(a0, 0.0, std::numbers::pi));
                const double c1 = std::cos(std::clamp(a1, 0.0, std::numbers::pi));
                if (c0 == c1) {
                    continue;
                }
                const QColor& wood = (s % 2 == 0) ? maple : (row % 3 == 1 ? cherry : walnut);
                painter.setBrush(Lit(wood, -(c0 + c1) / 2.0));
                painter.drawPolygon(QPolygonF({QPointF(foot.x() - ring.bottomRadius * c0, y),
                                               QPointF(foot.x() - ring.bottomRadius * c1, y),
                                               QPointF(foot.x() - ring.topRadius * c1, top),
                                               QPointF(foot.x() - ring.topRadius * c0, top)}));
            }
            ++row;
        }
        y = top;
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(veneer, 1.5));
    painter.drawPolyline(left);
    painter.drawPolyline(right);
    // The rim, seen a little from above.
    const PaintedRing& last = kBowlRings[std::size(kBowlRings) - 1];
    painter.setBrush(QColor(60, 36, 20));
    painter.setPen(QPen(maple, 2));
    painter.drawEllipse(QPointF(foot.x(), y), last.topRadius, 14);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void PaintSplashPicture(QImage& image) {
    QPainter painter(&image);
    QLinearGradient background(0, 0, 0, image.height());
    background.setColorAt(0.0, QColor(34, 22, 14));
    background.setColorAt(1.0, QColor(96, 62, 36));
    painter.fillRect(image.rect(), background);

    // The turning's shadow on the bench, then the bowl on it.
    const QPointF foot(image.width() * 0.42, image.height() * 0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 12, 8));
    painter.drawEllipse(foot + QPointF(18, 4), 150, 16);
    PaintBowl(painter, foot);
}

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
    bitmap = QImage(kBitmapWidth, kBitmapHeight, QImage::Format_RGB32);
    if (bitmap.isNull()) {
        return false;
    }
    PaintSplashPicture(bitmap);
    return true;
}

bool CSplashScreen::Create() {
    if (!LoadBitmapAndPalette(m_nBitmapId, m_bitmap)) {
        return false;
    }
    // The lines never change, so they go onto the picture once.
    DrawVersionText();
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

void CSplashScreen::DrawVersionText() {
    QPainter painter(&m_bitmap);
    // The program's own face, already loaded for its windows.
    QFont font = QGuiApplication::font();
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(SplashTextRect(m_bitmap.rect()), Qt::AlignRight | Qt::AlignTop,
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
