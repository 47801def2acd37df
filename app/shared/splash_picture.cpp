#include "app/shared/splash_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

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

QImage SplashPicture() {
    // Painted anew for each caller: the splash keeps its own, with its lines drawn on it, for
    // the whole process, and the About box paints one when it opens. A shared copy here would
    // be one more picture's worth of fresh memory to touch while the program starts.
    QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
    if (!image.isNull()) {
        PaintSplashPicture(image);
    }
    return image;
}
