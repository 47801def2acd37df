#include "platform/qt/image_file_qt.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/gdi/image_file.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxImagePixels = std::int64_t{64} * 1024 * 1024;
// The decoder's own ceiling, in MiB, for formats whose header tells no size: 32-bit pixels.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024));

bool TooLarge(const QSize& size) {
    return std::int64_t{size.width()} * size.height() > kMaxImagePixels;
}

bool LoadWithQt(const std::string& path, CBitmap& out) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize announced = reader.size();
    if (announced.isValid() && TooLarge(announced)) {
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull() || TooLarge(image.size())) {
        return false;
    }
    if (image.hasAlphaChannel()) {
        // Translucent pixels lie on white, as on paper.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(opaque);
    } else {
        image.convertTo(QImage::Format_RGB32);
    }
    if (image.isNull()) {
        return false;
    }
    // Format_RGB32 rows are whole 0xFFRRGGBB words, the bitmap's own layout.
    if (!out.CreateBitmap(image.width(), image.height())) {
        return false;
    }
    DibPixels& pixels = *out.Pixels();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), &pixels.At(0, y));
    }
    return true;
}

bool SizeWithQt(const std::string& path, int* width, int* height) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        return false;
    }
    // Turned upright, as the picture will be.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    *width = turned ? size.height() : size.width();
    *height = turned ? size.width() : size.height();
    return true;
}

}  // namespace

void InstallQtImageFileLoader() {
    SetImageFileLoader(&LoadWithQt);
    SetImageSizeReader(&SizeWithQt);
}

}  // namespace platform
