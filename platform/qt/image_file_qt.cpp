#include "platform/qt/image_file_qt.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/gdi/image_file.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxImagePixels = std::int64_t{64} * 1024 * 1024;
// The decoders' ceiling, in MiB: the largest picture taken, at 32 bits a pixel.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024));

bool TooLarge(const QSize& size) {
    return std::int64_t{size.width()} * size.height() > kMaxImagePixels;
}

std::int32_t ReadI32(const unsigned char* p) {
    return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}

// A BMP's size as its decoder takes it: a negative height only says the rows are stored top
// down, and the picture is as tall as the number says. Qt reports such a height as negative,
// an invalid size that no limit would catch. Nothing when the file is no BMP.
std::optional<QSize> BmpSize(const QString& path) {
    QFile file(path);
    unsigned char header[26] = {};
    if (!file.open(QIODevice::ReadOnly) ||
        file.read(reinterpret_cast<char*>(header), sizeof header) != sizeof header ||
        header[0] != 'B' || header[1] != 'M') {
        return std::nullopt;
    }
    const std::int32_t infoSize = ReadI32(header + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (infoSize == 12) {  // the oldest header: two 16-bit sides
        width = header[18] | header[19] << 8;
        height = header[20] | header[21] << 8;
    } else {
        width = ReadI32(header + 18);
        height = std::abs(std::int64_t{ReadI32(header + 22)});
    }
    // A side beyond what QSize holds is as absurd as any: it stays absurd.
    const auto side = [](std::int64_t v) {
        return static_cast<int>(std::min<std::int64_t>(v, std::numeric_limits<int>::max()));
    };
    return QSize(side(width), side(height));
}

// The size the decoder will make, before it decodes anything: invalid when it cannot be told.
QSize AnnouncedSize(QImageReader& reader) {
    if (const std::optional<QSize> bmp = BmpSize(reader.fileName())) {
        return *bmp;
    }
    return reader.size();
}

// While one picture is decoded, no decoder allocates more than what its announced size needs
// (at 64 bits a pixel, the widest a decoder makes): a container that announces a small picture
// and holds a large one (an icon around a photo) is refused, not decoded.
class ScopedAllocationLimit {
public:
    explicit ScopedAllocationLimit(const QSize& announced)
        : m_previous(QImageReader::allocationLimit()) {
        const std::int64_t needed =
            std::int64_t{announced.width()} * announced.height() * 8 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(
            static_cast<int>(std::min<std::int64_t>(needed, kAllocationLimitMiB)));
    }
    ~ScopedAllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;

private:
    int m_previous;
};

bool LoadWithQt(const std::string& path, CBitmap& out) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(true);
    // A picture that does not tell its size before it is decoded is not decoded at all.
    const QSize announced = AnnouncedSize(reader);
    if (!announced.isValid() || announced.isEmpty() || TooLarge(announced)) {
        return false;
    }
    QImage image;
    {
        ScopedAllocationLimit limit(announced);
        if (!reader.read(&image) || image.isNull() || TooLarge(image.size())) {
            return false;
        }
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
    const QSize size = AnnouncedSize(reader);
    if (!size.isValid() || size.isEmpty()) {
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
