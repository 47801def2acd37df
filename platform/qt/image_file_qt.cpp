#include "platform/qt/image_file_qt.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr std::int64_t kMaxImagePixels = std::int64_t{64} * 1024 * 1024;
// The decoders' ceiling, in MiB: the largest picture taken, at 32 bits a pixel.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024));
// What a decode in the format's own pixels may take whatever the file holds, and how many
// decoded bytes each byte of the file may stand for beyond that (the most deflate can pack).
constexpr std::int64_t kFreeDecodeBytes = std::int64_t{64} * 1024 * 1024;
constexpr std::int64_t kBytesPerFileByte = 1024;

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
// and holds a large one (an icon around a photo) is refused, not decoded. The limit is one for
// the whole process: decodes on other threads take their turns, or one would put back another's
// limit, or leave its own in place for good.
class ScopedAllocationLimit {
public:
    explicit ScopedAllocationLimit(const QSize& announced)
        : m_turn(TheMutex()), m_previous(QImageReader::allocationLimit()) {
        const std::int64_t needed =
            std::int64_t{announced.width()} * announced.height() * 8 / (1024 * 1024) + 1;
        QImageReader::setAllocationLimit(
            static_cast<int>(std::min<std::int64_t>(needed, kAllocationLimitMiB)));
    }
    ~ScopedAllocationLimit() { QImageReader::setAllocationLimit(m_previous); }
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;

private:
    static std::mutex& TheMutex() {
        static std::mutex mutex;
        return mutex;
    }

    std::lock_guard<std::mutex> m_turn;
    int m_previous;
};

// The size a picture of `size` takes to fit within `within`, keeping its proportions.
QSize FittedSize(const QSize& size, const QSize& within) {
    const int w = within.width() > 0 ? within.width() : size.width();
    const int h = within.height() > 0 ? within.height() : size.height();
    if (size.width() <= w && size.height() <= h) {
        return size;
    }
    const double s =
        std::min(static_cast<double>(w) / size.width(), static_cast<double>(h) / size.height());
    return QSize(std::max(1, static_cast<int>(size.width() * s + 0.5)),
                 std::max(1, static_cast<int>(size.height() * s + 0.5)));
}

// One pixel laid on white by its coverage.
QRgb OnWhite(QRgb pixel) {
    const int a = qAlpha(pixel);
    const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
}

// The picture, opaque, into target (RGB32, no larger), each target pixel the average of up to
// 4 x 4 pixels spread over what it covers: the work follows the pixels made, and no other copy
// of the picture is made.
bool ShrinkInto(const QImage& source, QImage& target) {
    constexpr int kMostSamples = 4;
    const std::int64_t sw = source.width();
    const std::int64_t sh = source.height();
    const int tw = target.width();
    const int th = target.height();
    const auto samples = [](std::int64_t from, int to) {
        return static_cast<int>(std::clamp<std::int64_t>((from + to - 1) / to, 1, kMostSamples));
    };
    const int sx = samples(sw, tw);
    const int sy = samples(sh, th);
    // Sample k of n spread over each of `to` parts of `from`: the middle of its share.
    const auto at = [](std::int64_t k, std::int64_t n, std::int64_t from, std::int64_t to) {
        return static_cast<int>(std::min((2 * k + 1) * from / (2 * n * to), from - 1));
    };
    std::vector<int> columns(static_cast<std::size_t>(tw) * sx);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        columns[k] = at(static_cast<std::int64_t>(k), sx, sw, tw);
    }
    const bool alpha = source.hasAlphaChannel();
    // Rows already in 32 bits are read as they are; others a pixel at a time, each through the
    // format's own reading, so that nothing is copied or converted.
    const bool words =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(tw) * 3);
    for (int ty = 0; ty < th; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int j = 0; j < sy; ++j) {
            const int y = at(std::int64_t{ty} * sy + j, sy, sh, th);
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const QRgb read = words ? in[columns[k]] : source.pixel(columns[k], y);
                const QRgb p = alpha ? OnWhite(read) : read;
                std::uint32_t* s = &sums[k / sx * 3];
                s[0] += static_cast<std::uint32_t>(qRed(p));
                s[1] += static_cast<std::uint32_t>(qGreen(p));
                s[2] += static_cast<std::uint32_t>(qBlue(p));
            }
        }
        const std::uint32_t n = static_cast<std::uint32_t>(sx * sy);
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int x = 0; x < tw; ++x) {
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
            out[x] =
                qRgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                     static_cast<int>((s[2] + n / 2) / n));
        }
    }
    return true;
}

// Bytes a decode in the format's own pixels takes; 32 bits a pixel when the format is not told.
std::int64_t OwnFormatBytes(const QSize& size, QImage::Format format) {
    const std::int64_t depth =
        format == QImage::Format_Invalid
            ? 32
            : std::max<std::int64_t>(QImage::toPixelFormat(format).bitsPerPixel(), 1);
    return (std::int64_t{size.width()} * depth + 7) / 8 * size.height();
}

// The file a decode reads, ending the decode once *stop turns true: the decoders read as they
// go, so one that nobody wants any more ends at its next read. Read unbuffered, and a little at
// a time, so that the next read is never far off.
class StoppableFile : public QFile {
public:
    StoppableFile(const QString& path, const std::atomic<bool>* stop) : QFile(path), m_stop(stop) {
        open(m_stop != nullptr ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_stop == nullptr) {
            return QFile::readData(data, maxSize);
        }
        constexpr qint64 kMostAtOnce = 512;
        if (!m_stop->load(std::memory_order_relaxed)) {
            return QFile::readData(data, std::min(maxSize, kMostAtOnce));
        }
        // A failed read makes the JPEG decoder finish the picture from what it holds, which for
        // a large progressive one takes seconds; a second frame header ends it with an error.
        // Any other decoder fails on it, or at the failed reads that follow.
        if (m_bEnded || maxSize < 2) {
            return -1;
        }
        m_bEnded = true;
        data[0] = '\xFF';
        data[1] = '\xC0';
        return 2;
    }

private:
    const std::atomic<bool>* m_stop;
    bool m_bEnded = false;
};

// Decodes as DecodePicture does, into the image that make gives for the size decoded (RGB32,
// null when it cannot be had), which is left in *made; kUnreadable once *stop turns true.
template <typename MakeTarget>
ImageDecode DecodeInto(const QString& path, QSize within, MakeTarget make, QImage* made,
                       const std::atomic<bool>* stop = nullptr) {
    StoppableFile file(path, stop);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // A picture that does not tell its size before it is decoded is not decoded at all.
    const QSize announced = AnnouncedSize(reader);
    if (!announced.isValid() || announced.isEmpty()) {
        return ImageDecode::kUnreadable;
    }
    if (TooLarge(announced)) {
        return ImageDecode::kTooLarge;
    }
    // Sides as the file stores them: the reader turns the picture upright after it is scaled.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize fitted = FittedSize(announced, turned ? within.transposed() : within);
    const bool shrinksWhileDecoding = reader.format() == "jpeg";
    if (!shrinksWhileDecoding) {
        const std::int64_t allowed =
            std::max<std::int64_t>(kFreeDecodeBytes, QFileInfo(path).size() * kBytesPerFileByte);
        if (OwnFormatBytes(announced, reader.imageFormat()) > allowed) {
            return ImageDecode::kTooLarge;
        }
    } else if (fitted != announced) {
        reader.setScaledSize(fitted);
    }
    QImage image;
    {
        ScopedAllocationLimit limit(announced);
        if (!reader.read(&image) || image.isNull() || TooLarge(image.size()) ||
            (stop != nullptr && *stop)) {
            return ImageDecode::kUnreadable;
        }
    }
    *made = make(FittedSize(image.size(), within));
    if (made->isNull() || !ShrinkInto(image, *made)) {
        return ImageDecode::kUnreadable;
    }
    return ImageDecode::kDone;
}

}  // namespace

QImage DecodePicture(const QString& path, QSize within, ImageDecode* result) {
    QImage picture;
    const ImageDecode outcome = DecodeInto(
        path, within, [](QSize size) { return QImage(size, QImage::Format_RGB32); }, &picture);
    if (result != nullptr) {
        *result = outcome;
    }
    return outcome == ImageDecode::kDone ? picture : QImage();
}

namespace {

ImageDecode LoadWithQt(const std::string& path, SIZE within, CBitmap& out,
                       const std::atomic<bool>* stop) {
    CBitmap decoded;
    QImage over;
    // Format_RGB32 rows are whole 0xFFRRGGBB words, the bitmap's own layout: the picture is
    // decoded straight into the bitmap's pixels.
    const ImageDecode outcome = DecodeInto(
        QString::fromStdString(path), QSize(within.cx, within.cy),
        [&decoded](QSize size) {
            if (!decoded.CreateBitmap(size.width(), size.height())) {
                return QImage();
            }
            DibPixels& pixels = *decoded.Pixels();
            return QImage(reinterpret_cast<uchar*>(pixels.bits.data()), pixels.width, pixels.height,
                          static_cast<qsizetype>(pixels.width) * 4, QImage::Format_RGB32);
        },
        &over, stop);
    if (outcome == ImageDecode::kDone && !out.AttachPixels(decoded.SharedPixels())) {
        return ImageDecode::kUnreadable;
    }
    return outcome;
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
